#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace paigow::engine {

// A JSON document for the game's reading and writing of server answers,
// title data and the like, so that game code needs no JSON library of its
// own. Reading is forgiving: a missing member or an element of the wrong kind
// reads as null, and the As... readers give their fallback, so outside input
// never throws. Objects keep their members in the order they were read or set.
class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    JsonValue();
    JsonValue(std::nullptr_t);
    JsonValue(bool value);
    JsonValue(int value);
    JsonValue(std::int64_t value);
    // Any other whole number (a size, an unsigned count); one beyond the
    // 64-bit signed range is kept as a double.
    template <typename Integer>
    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> &&
             !std::is_same_v<Integer, int> && !std::is_same_v<Integer, std::int64_t>)
        JsonValue(Integer value)
        : JsonValue(FromWhole(value)) {}
    JsonValue(double value);
    JsonValue(std::string value);
    JsonValue(std::string_view value);
    JsonValue(const char* value);
    static JsonValue MakeArray();
    static JsonValue MakeObject();

    // The document in text; nullopt when it is not well-formed JSON (or holds
    // anything after the value).
    static std::optional<JsonValue> Parse(std::string_view text);
    // Compact text, UTF-8, members in order.
    std::string Dump() const;

    Kind GetKind() const;
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsObject() const { return GetKind() == Kind::Object; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsNumber() const { return GetKind() == Kind::Number; }
    bool IsBool() const { return GetKind() == Kind::Bool; }

    bool AsBool(bool fallback = false) const;
    double AsNumber(double fallback = 0) const;
    // A number that is a whole number within range; nullopt otherwise.
    std::optional<std::int64_t> AsInteger() const;
    // The text of a string; fallback for anything else.
    std::string AsString(std::string_view fallback = "") const;

    // An object's member, or null when absent or not an object.
    const JsonValue& operator[](std::string_view key) const;
    bool Has(std::string_view key) const;
    // An array's element, or null when out of range or not an array.
    const JsonValue& operator[](std::size_t index) const;
    // Elements of an array or members of an object; 0 otherwise.
    std::size_t Size() const;
    // An object's members in order; empty for anything else.
    std::vector<std::pair<std::string, const JsonValue*>> Members() const;

    // Building: Set makes a null value an object and replaces a member of the
    // same key; Push makes a null value an array. Both return *this.
    JsonValue& Set(std::string_view key, JsonValue value);
    JsonValue& Push(JsonValue value);

    bool operator==(const JsonValue& other) const;

private:
    friend class JsonTreeBuilder;
    template <typename Integer>
    static JsonValue FromWhole(Integer value) {
        if constexpr (std::is_unsigned_v<Integer> && sizeof(Integer) >= sizeof(std::int64_t)) {
            if (value > static_cast<Integer>(INT64_MAX))
                return JsonValue(static_cast<double>(value));
        }
        return JsonValue(static_cast<std::int64_t>(value));
    }
    struct Node;
    explicit JsonValue(std::shared_ptr<Node> node);
    // Copy on write: copies share their node until one of them is changed.
    void Detach();
    std::shared_ptr<Node> node;
};

}  // namespace paigow::engine
