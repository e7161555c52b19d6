#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paigow::cloud {

// Typed reading of a call's JSON object. A field that is absent or null
// counts as not given; a field of the wrong kind refuses the call with
// InvalidParams, naming the field.
class JsonBody {
public:
    // The request body as an object: an empty body is an empty object;
    // anything but a JSON object is InvalidParams.
    static nlohmann::json Parse(std::string_view text);
    // Any JSON text from outside (a client's save, an operator's value);
    // discarded when it does not parse or nests deeper than the service reads.
    static nlohmann::json ParseValue(std::string_view text);
    // A JSON whole number that fits 64 bits; none for anything else.
    static std::optional<std::int64_t> WholeNumber(const nlohmann::json& value);

    explicit JsonBody(const nlohmann::json& object);

    bool Has(std::string_view name) const;
    std::string Text(std::string_view name) const;
    std::optional<std::string> OptionalText(std::string_view name) const;
    bool Flag(std::string_view name, bool fallback) const;
    std::int64_t Integer(std::string_view name, std::int64_t lowest, std::int64_t highest) const;
    // The object under name; an empty object when not given.
    nlohmann::json Object(std::string_view name) const;
    std::optional<std::vector<std::string>> TextList(std::string_view name) const;

private:
    const nlohmann::json* Field(std::string_view name) const;

    const nlohmann::json& json;
};

}  // namespace paigow::cloud
