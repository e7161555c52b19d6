#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace paigow::engine {

class Node;

// A tween callback that is given its "...params" companion.
using TweenCallback = std::function<void(const std::any& params)>;
// A value of the parameter table. A callback is a function, or the name of a
// method sent as a message to the "...target" node (the tweened node unless
// a target is given).
using TweenValue =
    std::variant<float, bool, std::string, Node*, std::function<void()>, TweenCallback, std::any>;

// The parameter table of a tween request, in the order the keys were given,
// like the classic tween libraries take it: "x", "y", "z", "alpha" (or
// "amount"), "time", "delay", "easeType", "islocal", "onstart", "onupdate",
// "oncomplete" and their "...target" and "...params" companions.
class TweenParams {
public:
    using Entry = std::pair<std::string, TweenValue>;

    TweenParams() = default;
    TweenParams(std::initializer_list<Entry> entries);

    // Sets a key (in place when it is already there). Numbers of any kind are
    // kept as float.
    template <typename T>
    TweenParams& Set(std::string key, T&& value) {
        using V = std::remove_cvref_t<T>;
        if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) {
            return SetValue(std::move(key), TweenValue(static_cast<float>(value)));
        } else if constexpr (std::is_convertible_v<T, std::string_view> &&
                             !std::is_same_v<V, std::string>) {
            return SetValue(std::move(key), TweenValue(std::string(std::string_view(value))));
        } else {
            return SetValue(std::move(key), TweenValue(std::forward<T>(value)));
        }
    }

    bool Has(std::string_view key) const { return Get(key) != nullptr; }
    const TweenValue* Get(std::string_view key) const;
    std::optional<float> GetFloat(std::string_view key) const;
    std::optional<bool> GetBool(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    Node* GetNode(std::string_view key) const;
    // The value as std::any (as stored, when it is one), or an empty any.
    std::any GetAny(std::string_view key) const;

    std::vector<std::string> Keys() const;
    const std::vector<Entry>& Entries() const { return entries; }
    std::size_t Size() const { return entries.size(); }

private:
    TweenParams& SetValue(std::string key, TweenValue value);

    std::vector<Entry> entries;
};

}  // namespace paigow::engine
