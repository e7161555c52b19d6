#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/KeyValueStore.h"

namespace paigow::engine {

// The key-value store held in memory only: for tests and headless runs,
// gone with the object. A transaction keeps a copy of the values from its
// start and puts it back when it is rolled back.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    using KeyValueStore::GetFloat;
    using KeyValueStore::GetInt;
    using KeyValueStore::GetString;

    void SetString(std::string_view key, std::string_view value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetInt(std::string_view key, std::int32_t value) override;

    std::size_t Size() const { return values.size(); }

protected:
    bool BeginAtomicWrite() override;
    bool CommitAtomicWrite() override;
    void RollbackAtomicWrite() override;

private:
    using Value = std::variant<std::string, float, std::int32_t>;
    using Values = std::map<std::string, Value, std::less<>>;
    void Set(std::string_view key, Value value);
    template <typename T>
    const T* Find(std::string_view key) const;

    Values values;
    std::optional<Values> beforeTransaction;
};

}  // namespace paigow::engine
