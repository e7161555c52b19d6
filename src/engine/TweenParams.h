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

    // Turns what a caller writes into a table value: numbers of any kind
    // become float, text becomes std::string, a callable becomes a callback
    // (with or without the params argument), and any other object (a
    // "...params" value) is kept in a std::any.
    template <typename T>
    static TweenValue ToValue(T&& value) {
        using V = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<V, TweenValue>) {
            return std::forward<T>(value);
        } else if constexpr (std::is_same_v<V, bool>) {
            return TweenValue(std::in_place_type<bool>, value);
        } else if constexpr (std::is_arithmetic_v<V>) {
            return TweenValue(std::in_place_type<float>, static_cast<float>(value));
        } else if constexpr (std::is_convertible_v<T, std::string_view>) {
            return TweenValue(std::in_place_type<std::string>, std::string_view(value));
        } else if constexpr (std::is_convertible_v<T, Node*>) {
            return TweenValue(std::in_place_type<Node*>, static_cast<Node*>(value));
        } else if constexpr (std::is_same_v<V, std::any>) {
            return TweenValue(std::in_place_type<std::any>, std::forward<T>(value));
        } else if constexpr (std::is_invocable_v<V&>) {
            return TweenValue(std::in_place_type<std::function<void()>>, std::forward<T>(value));
        } else if constexpr (std::is_invocable_v<V&, const std::any&>) {
            return TweenValue(std::in_place_type<TweenCallback>, std::forward<T>(value));
        } else {
            return TweenValue(std::in_place_type<std::any>, std::forward<T>(value));
        }
    }

    // One key and its value, for writing tables as {{"x", 100}, {"time", 0.5f}}.
    struct Item {
        template <typename T>
        Item(std::string itemKey, T&& itemValue)
            : key(std::move(itemKey)), value(ToValue(std::forward<T>(itemValue))) {}
        std::string key;
        TweenValue value;
    };

    TweenParams() = default;
    TweenParams(std::initializer_list<Item> items);

    // Sets a key (in place when it is already there).
    template <typename T>
    TweenParams& Set(std::string key, T&& value) {
        return SetValue(std::move(key), ToValue(std::forward<T>(value)));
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
