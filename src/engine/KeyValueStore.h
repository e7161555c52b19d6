#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace paigow::engine {

// The platform's persistent key-value store: string, 32-bit float and 32-bit
// int values under string keys. A key holds one value of one kind; setting a
// key with another kind replaces it. Reading a key as another kind than it
// holds gives the default.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    std::string GetString(std::string_view key) const { return GetString(key, ""); }
    float GetFloat(std::string_view key) const { return GetFloat(key, 0.0f); }
    std::int32_t GetInt(std::string_view key) const { return GetInt(key, 0); }

    // Each set is durable when it returns (one committed write).
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
};

}  // namespace paigow::engine
