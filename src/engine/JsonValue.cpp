/*
 * Holds JSON values as handles to shared nodes, where an empty handle means null. Copying a value
 * copies only the handle; Set and Push call Detach first, so a change is never seen through
 * another copy. Parse lets the nlohmann parser send events to JsonTreeBuilder, which assembles the
 * tree, and Dump goes the other way through ToJson. Reading a value as the wrong kind does not
 * throw: it gives the fallback, nullopt or a shared null value.
 */
#include "engine/JsonValue.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <variant>

namespace paigow::engine {

// One struct serves every kind, and only the fields that belong to its kind carry meaning. Copying
// a node copies the handles of its children, not the children themselves.
struct JsonValue::Node {
    Kind kind = Kind::Null;
    bool boolean = false;
    // Whole numbers read or built as integers keep every digit; a double
    // cannot hold a 64-bit identifier exactly.
    bool isInteger = false;
    std::int64_t integer = 0;
    // Also filled for integers, rounded to the nearest double, so AsNumber needs no case of its
    // own.
    double number = 0;
    std::string text;
    std::vector<JsonValue> elements;
    // Kept in the order of insertion and with unique names, which Set and the builder both ensure
    // and operator== relies on.
    std::vector<std::pair<std::string, JsonValue>> members;
};

namespace {

using Json = nlohmann::ordered_json;

// Deeper documents are refused rather than read: nothing the game reads
// nests this far, and a hostile answer of nested brackets must not exhaust
// the stack when the tree is later walked or freed.
constexpr std::size_t kMaxDepth = 256;

const JsonValue& NullValue() {
    // Lookups return references, so a miss needs an object that outlives the call. It also lets
    // value["a"]["b"] give null when "a" is missing.
    static const JsonValue null;
    return null;
}

bool SameNumber(const JsonValue& a, const JsonValue& b) {
    const auto ia = a.AsInteger();
    const auto ib = b.AsInteger();
    // Integers are compared digit for digit: 9007199254740993 and 9007199254740992 differ here but
    // would be equal as doubles. A 2 and a 2.0 are equal, since both read as the integer 2.
    if (ia && ib) return *ia == *ib;
    return a.AsNumber() == b.AsNumber();
}

}  // namespace

// Builds the tree from the parser's events with an explicit stack, so that
// reading never recurses.
class JsonTreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // The names and signatures from here to parse_error are those sax_parse calls; returning false
    // from one stops the parse.
    bool null() { return Add(JsonValue()); }
    bool boolean(bool value) { return Add(JsonValue(value)); }
    bool number_integer(number_integer_t value) { return Add(JsonValue(std::int64_t{value})); }
    bool number_unsigned(number_unsigned_t value) {
        // The parser reports whole numbers without a minus sign as unsigned. Up to
        // 9223372036854775807 they stay exact; larger ones become doubles, so 18446744073709551615
        // is held as 18446744073709551616.
        if (value <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            return Add(JsonValue(static_cast<std::int64_t>(value)));
        }
        return Add(JsonValue(static_cast<double>(value)));
    }
    bool number_float(number_float_t value, const string_t&) { return Add(JsonValue(value)); }
    bool string(string_t& value) { return Add(JsonValue(std::move(value))); }
    bool binary(binary_t&) { return false; }
    bool start_object(std::size_t) { return Open(JsonValue::MakeObject()); }
    bool key(string_t& value) {
        // Held until the member's value arrives, which may be a whole container.
        pendingKey = std::move(value);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(JsonValue::MakeArray()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    std::optional<JsonValue> Take() {
        // Something is returned only when the outermost value is complete. The root is moved out,
        // so this is to be called once.
        if (!done || !open.empty()) return std::nullopt;
        return std::move(root);
    }

private:
    struct OpenValue {
        JsonValue value;
        std::string key;
        // Where each member of an object sits, so that a repeated key (the
        // last one counts) is found without a walk of every member so far.
        std::unordered_map<std::string, std::size_t> index;
    };

    bool Open(JsonValue value) {
        // 256 nested containers are accepted; opening the 257th ends the parse.
        if (open.size() >= kMaxDepth) return false;
        // The key is put aside with its container, because the members inside will use pendingKey
        // for their own names.
        open.push_back({std::move(value), std::move(pendingKey), {}});
        pendingKey.clear();
        return true;
    }

    bool Close() {
        if (open.empty()) return false;
        // Taken off the stack before Add, so that Add sees the parent on top. For {"a":[1]} the
        // array was stored with the key "a"; closing it restores that key, and the array goes into
        // the object under "a".
        OpenValue finished = std::move(open.back());
        open.pop_back();
        pendingKey = std::move(finished.key);
        return Add(std::move(finished.value));
    }

    bool Add(JsonValue value) {
        // With nothing open, this is the outermost value: a lone scalar or the last container
        // closed.
        if (open.empty()) {
            root = std::move(value);
            done = true;
            return true;
        }
        OpenValue& parent = open.back();
        // Written without Detach, because a container on the stack was freshly made by Open's
        // callers and no other value shares its node.
        JsonValue::Node& node = *parent.value.node;
        if (node.kind == JsonValue::Kind::Object) {
            // The index recorded is the place the new member is about to take. The key is passed
            // as an lvalue and copied, so it can still be moved into the member below.
            const auto [at, added] = parent.index.try_emplace(pendingKey, node.members.size());
            if (added) {
                node.members.emplace_back(std::move(pendingKey), std::move(value));
            } else {
                // The repeated member keeps its first place and takes the new value:
                // {"a":1,"b":2,"a":3} becomes a=3, b=2.
                node.members[at->second].second = std::move(value);
            }
        } else {
            node.elements.push_back(std::move(value));
        }
        pendingKey.clear();
        return true;
    }

    std::vector<OpenValue> open;
    std::string pendingKey;
    JsonValue root;
    bool done = false;
};

namespace {

// Recurses once per level of nesting; a tree that came from Parse is at most kMaxDepth containers
// deep.
Json ToJson(const JsonValue& value) {
    switch (value.GetKind()) {
        case JsonValue::Kind::Null:
            return nullptr;
        case JsonValue::Kind::Bool:
            return value.AsBool();
        case JsonValue::Kind::Number:
            if (const auto whole = value.AsInteger()) {
                // Keeps 2.0 written by the game as 2 on the wire, which every
                // reader takes as the same number.
                return *whole;
            }
            // Only fractions, numbers outside the 64-bit range and non-finite values get here; the
            // library writes NaN and infinity as null.
            return value.AsNumber();
        case JsonValue::Kind::String:
            return value.AsString();
        case JsonValue::Kind::Array: {
            Json array = Json::array();
            for (std::size_t i = 0; i < value.Size(); ++i) array.push_back(ToJson(value[i]));
            return array;
        }
        case JsonValue::Kind::Object: {
            Json object = Json::object();
            // The ordered object type keeps members in the order they were added, so the text
            // follows the order of this value.
            for (const auto& [key, member] : value.Members()) object[key] = ToJson(*member);
            return object;
        }
    }
    return nullptr;
}

}  // namespace

JsonValue::JsonValue() = default;
JsonValue::JsonValue(std::nullptr_t) {}
JsonValue::JsonValue(std::shared_ptr<Node> value) : node(std::move(value)) {}

JsonValue::JsonValue(bool value) : node(std::make_shared<Node>()) {
    node->kind = Kind::Bool;
    node->boolean = value;
}

// Without this overload a plain int would be ambiguous between bool, the 64-bit integer and
// double.
JsonValue::JsonValue(int value) : JsonValue(std::int64_t{value}) {}

JsonValue::JsonValue(std::int64_t value) : node(std::make_shared<Node>()) {
    node->kind = Kind::Number;
    node->isInteger = true;
    node->integer = value;
    node->number = static_cast<double>(value);
}

JsonValue::JsonValue(double value) : node(std::make_shared<Node>()) {
    node->kind = Kind::Number;
    // The isInteger flag stays false even for 2.0; AsInteger decides on each call whether the
    // double is whole.
    node->number = value;
}

JsonValue::JsonValue(std::string value) : node(std::make_shared<Node>()) {
    node->kind = Kind::String;
    node->text = std::move(value);
}

JsonValue::JsonValue(std::string_view value) : JsonValue(std::string(value)) {}
// A null pointer becomes an empty string, not a JSON null. Without this overload a string literal
// would convert to bool.
JsonValue::JsonValue(const char* value) : JsonValue(std::string(value ? value : "")) {}

JsonValue JsonValue::MakeArray() {
    auto made = std::make_shared<Node>();
    made->kind = Kind::Array;
    return JsonValue(std::move(made));
}

JsonValue JsonValue::MakeObject() {
    auto made = std::make_shared<Node>();
    made->kind = Kind::Object;
    return JsonValue(std::move(made));
}

std::optional<JsonValue> JsonValue::Parse(std::string_view text) {
    JsonTreeBuilder builder;
    // The last argument makes the parser strict, so text left over after the value fails the
    // parse. Malformed text and too deep nesting also end here, without an exception.
    if (!Json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true)) {
        return std::nullopt;
    }
    return builder.Take();
}

// The indent of -1 puts everything on one line, and the false leaves non-ASCII characters as UTF-8
// instead of escaping them.
std::string JsonValue::Dump() const {
    // Text the game built from outside bytes may not be valid UTF-8; it is
    // written with replacement characters rather than failing the whole dump.
    return ToJson(*this).dump(-1, ' ', false, Json::error_handler_t::replace);
}

JsonValue::Kind JsonValue::GetKind() const {
    return node ? node->kind : Kind::Null;
}

bool JsonValue::AsBool(bool fallback) const {
    // Nothing is converted: the string "true" or the number 1 gives the fallback.
    return IsBool() ? node->boolean : fallback;
}

double JsonValue::AsNumber(double fallback) const {
    return IsNumber() ? node->number : fallback;
}

std::optional<std::int64_t> JsonValue::AsInteger() const {
    if (!IsNumber()) return std::nullopt;
    if (node->isInteger) return node->integer;
    const double value = node->number;
    // 2^63 is exactly representable; anything at or above it is out of range.
    constexpr double kLimit = 9223372036854775808.0;
    // These checks must come before the cast, which is undefined for values out of range. 2.0
    // gives 2 and -2^63 is still accepted, while 2.5, NaN and 2^63 give nothing.
    if (!std::isfinite(value) || value != std::trunc(value) || value < -kLimit || value >= kLimit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

std::string JsonValue::AsString(std::string_view fallback) const {
    return IsString() ? node->text : std::string(fallback);
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
    if (!IsObject()) return NullValue();
    // Walks the members in order, so the cost grows with their number. A missing key and a member
    // holding null look the same here; Has tells them apart.
    for (const auto& [name, member] : node->members) {
        if (name == key) return member;
    }
    return NullValue();
}

bool JsonValue::Has(std::string_view key) const {
    if (!IsObject()) return false;
    for (const auto& member : node->members) {
        if (member.first == key) return true;
    }
    return false;
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
    if (!IsArray() || index >= node->elements.size()) return NullValue();
    return node->elements[index];
}

std::size_t JsonValue::Size() const {
    if (IsArray()) return node->elements.size();
    if (IsObject()) return node->members.size();
    return 0;
}

std::vector<std::pair<std::string, const JsonValue*>> JsonValue::Members() const {
    std::vector<std::pair<std::string, const JsonValue*>> out;
    if (!IsObject()) return out;
    out.reserve(node->members.size());
    // Names are copied, but the pointers lead into this value's node, so they must not be used
    // after the value is changed or destroyed.
    for (const auto& [name, member] : node->members) out.emplace_back(name, &member);
    return out;
}

JsonValue& JsonValue::Set(std::string_view key, JsonValue value) {
    // A value of another kind, null included, is replaced by an empty object and its old contents
    // are dropped.
    if (!IsObject()) *this = MakeObject();
    // Has to come before the loop, which writes through references into the node. If value is a
    // copy of this one, it still holds the old node, so v.Set("self", v) nests the old contents
    // instead of making a cycle.
    Detach();
    for (auto& [name, member] : node->members) {
        if (name == key) {
            member = std::move(value);
            return *this;
        }
    }
    node->members.emplace_back(std::string(key), std::move(value));
    return *this;
}

JsonValue& JsonValue::Push(JsonValue value) {
    // As in Set, anything that is not an array is dropped for an empty one, so pushing onto a null
    // value starts a list.
    if (!IsArray()) *this = MakeArray();
    Detach();
    node->elements.push_back(std::move(value));
    return *this;
}

bool JsonValue::operator==(const JsonValue& other) const {
    if (GetKind() != other.GetKind()) return false;
    // Copies that still share a node are equal without a walk of the tree. Past this line, only
    // the Null case can have an empty handle, and it reads nothing.
    if (node == other.node) return true;
    switch (GetKind()) {
        case Kind::Null:
            return true;
        case Kind::Bool:
            return node->boolean == other.node->boolean;
        case Kind::Number:
            return SameNumber(*this, other);
        case Kind::String:
            return node->text == other.node->text;
        case Kind::Array:
            return node->elements == other.node->elements;
        case Kind::Object:
            // Members are a set: the order they were written in is kept for
            // the text, not for the meaning.
            if (Size() != other.Size()) return false;
            // With equal counts and unique names, checking one direction is enough. Has keeps a
            // missing member from passing as equal to one that holds null.
            for (const auto& [name, member] : node->members) {
                if (!other.Has(name) || !(member == other[name])) return false;
            }
            return true;
    }
    return false;
}

void JsonValue::Detach() {
    // A sole holder changes its node in place; otherwise it gets its own copy first. The copy is
    // one level deep: children stay shared and are detached in turn when they are changed.
    if (node && node.use_count() > 1) node = std::make_shared<Node>(*node);
}

}  // namespace paigow::engine
