/*
 * Turns JSON text from outside the service into typed values, refusing bad input with
 * InvalidParams. Text is checked for nesting, then parsed, and a call reads the resulting object
 * through a JsonBody. The field readers share one lookup that treats null as absent, and a field
 * of the wrong kind ends in one throwing helper. The reader holds a reference, so the object must
 * outlive it.
 */
#include "cloud/core/JsonBody.h"

#include <cstdint>

#include "cloud/core/CallError.h"

namespace paigow::cloud {

namespace {

// No call needs more; a deeper text would only exhaust the parser's stack.
constexpr int DeepestNesting = 32;

// Counts brackets in the raw text before it is parsed, and only outside strings, so "[[[" as a
// text value adds no depth. A 32nd level passes, the 33rd ends the scan. Brackets are not matched
// in pairs here; the parser refuses a wrong closer.
bool NestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > DeepestNesting) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

[[noreturn]] void Refuse(std::string_view name, std::string_view expected) {
    throw CallError(ErrorCode::InvalidParams,
                    std::string(name) + " must be " + std::string(expected));
}

}  // namespace

nlohmann::json JsonBody::Parse(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return nlohmann::json::object();
    }
    nlohmann::json parsed = ParseValue(text);
    // Tested before is_object: a discarded value is no object either and would get the wrong
    // message.
    if (parsed.is_discarded()) {
        throw CallError(ErrorCode::InvalidParams, "the request body is not valid JSON");
    }
    if (!parsed.is_object()) {
        throw CallError(ErrorCode::InvalidParams, "the request body must be a JSON object");
    }
    return parsed;
}

nlohmann::json JsonBody::ParseValue(std::string_view text) {
    if (NestsTooDeep(text)) return nlohmann::json::value_t::discarded;
    return nlohmann::json::parse(text, nullptr, false);
}

std::optional<std::int64_t> JsonBody::WholeNumber(const nlohmann::json& value) {
    // Unsigned comes first because is_number_integer is true for unsigned values too, and
    // 9223372036854775808 would skip the range check. 5.0 is parsed as a float and gives none.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

JsonBody::JsonBody(const nlohmann::json& object) : json(object) {}

const nlohmann::json* JsonBody::Field(std::string_view name) const {
    const auto found = json.find(std::string(name));
    if (found == json.end() || found->is_null()) return nullptr;
    return &*found;
}

bool JsonBody::Has(std::string_view name) const {
    return Field(name) != nullptr;
}

std::string JsonBody::Text(std::string_view name) const {
    std::optional<std::string> text = OptionalText(name);
    // An empty string counts as given; a caller that needs more must check for it.
    if (!text) Refuse(name, "given");
    return std::move(*text);
}

std::optional<std::string> JsonBody::OptionalText(std::string_view name) const {
    const nlohmann::json* field = Field(name);
    if (field == nullptr) return std::nullopt;
    if (!field->is_string()) Refuse(name, "text");
    return field->get<std::string>();
}

bool JsonBody::Flag(std::string_view name, bool fallback) const {
    const nlohmann::json* field = Field(name);
    if (field == nullptr) return fallback;
    if (!field->is_boolean()) Refuse(name, "true or false");
    return field->get<bool>();
}

std::int64_t JsonBody::Integer(std::string_view name, std::int64_t lowest,
                               std::int64_t highest) const {
    const nlohmann::json* field = Field(name);
    if (field == nullptr) Refuse(name, "given");
    const std::optional<std::int64_t> number = WholeNumber(*field);
    // Both bounds are allowed: from 0 to 100000, 100000 passes, while 100001, 1.5 and "7" are
    // refused with the same message.
    if (!number || *number < lowest || *number > highest) {
        Refuse(name,
               "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
    }
    return *number;
}

nlohmann::json JsonBody::Object(std::string_view name) const {
    const nlohmann::json* field = Field(name);
    if (field == nullptr) return nlohmann::json::object();
    if (!field->is_object()) Refuse(name, "an object");
    return *field;
}

std::optional<std::vector<std::string>> JsonBody::TextList(std::string_view name) const {
    const nlohmann::json* field = Field(name);
    // A missing field gives none, while [] gives an empty vector, so a caller can tell them apart.
    if (field == nullptr) return std::nullopt;
    if (!field->is_array()) Refuse(name, "a list of texts");
    std::vector<std::string> texts;
    for (const nlohmann::json& item : *field) {
        if (!item.is_string()) Refuse(name, "a list of texts");
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

}  // namespace paigow::cloud
