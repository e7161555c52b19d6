/*
 * Keeps a tween's parameters as a plain list of pairs that is searched from front to back, so keys
 * keep the order in which they were first set. Writes go through SetValue, which keeps each key
 * unique. The typed getters build on Get and yield a value only when the stored alternative has
 * the asked type.
 */
#include "engine/TweenParams.h"

namespace paigow::engine {

TweenParams::TweenParams(std::initializer_list<Item> items) {
    for (const Item& item : items) SetValue(item.key, item.value);
}

// Setting "x", "time" and then "x" again leaves two entries, with "x" still first.
TweenParams& TweenParams::SetValue(std::string key, TweenValue value) {
    for (Entry& entry : entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return *this;
        }
    }
    entries.emplace_back(std::move(key), std::move(value));
    return *this;
}

// The pointer leads into entries, so adding a key later may leave it dangling.
const TweenValue* TweenParams::Get(std::string_view key) const {
    for (const Entry& entry : entries) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

// Nothing is converted here: ToValue has already made an int 100 a float, while the text "100"
// gives nullopt.
std::optional<float> TweenParams::GetFloat(std::string_view key) const {
    const TweenValue* value = Get(key);
    if (value == nullptr) return std::nullopt;
    if (const float* f = std::get_if<float>(value)) return *f;
    return std::nullopt;
}

std::optional<bool> TweenParams::GetBool(std::string_view key) const {
    const TweenValue* value = Get(key);
    if (value == nullptr) return std::nullopt;
    if (const bool* b = std::get_if<bool>(value)) return *b;
    return std::nullopt;
}

std::optional<std::string> TweenParams::GetString(std::string_view key) const {
    const TweenValue* value = Get(key);
    if (value == nullptr) return std::nullopt;
    if (const std::string* s = std::get_if<std::string>(value)) return *s;
    return std::nullopt;
}

Node* TweenParams::GetNode(std::string_view key) const {
    const TweenValue* value = Get(key);
    if (value == nullptr) return nullptr;
    if (Node* const* n = std::get_if<Node*>(value)) return *n;
    return nullptr;
}

// Other values are wrapped in their stored type, so a number given as int must be cast back as
// float.
std::any TweenParams::GetAny(std::string_view key) const {
    const TweenValue* value = Get(key);
    if (value == nullptr) return {};
    return std::visit(
        [](const auto& v) -> std::any {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::any>) {
                return v;
            } else {
                return std::any(v);
            }
        },
        *value);
}

std::vector<std::string> TweenParams::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const Entry& entry : entries) keys.push_back(entry.first);
    return keys;
}

}  // namespace paigow::engine
