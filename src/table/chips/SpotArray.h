#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "table/chips/BetHolder.h"

namespace paigow::table {

// Something kept once for each of the three bet spots, indexed by the spot's
// type, so code that treats the spots alike walks one array instead of
// keeping a field and a switch per spot.
template <typename T>
class SpotArray {
public:
    using Type = BetHolder::Type;
    static constexpr std::array<Type, 3> Types{Type::Play, Type::FortuneBonus, Type::AceHighBonus};

    constexpr SpotArray() = default;
    // The entries in spot order: play, Fortune Bonus, Ace-High Bonus.
    constexpr SpotArray(T play, T fortuneBonus, T aceHighBonus)
        : items{std::move(play), std::move(fortuneBonus), std::move(aceHighBonus)} {}

    // The entry of a spot, or null for a value that names no spot (a type
    // read from outside the table's own code).
    constexpr T* Find(Type type) { return Valid(type) ? &items[Index(type)] : nullptr; }
    constexpr const T* Find(Type type) const { return Valid(type) ? &items[Index(type)] : nullptr; }
    // The entry of a spot that is known to be one.
    constexpr T& operator[](Type type) { return items.at(Index(type)); }
    constexpr const T& operator[](Type type) const { return items.at(Index(type)); }

    constexpr auto begin() { return items.begin(); }
    constexpr auto end() { return items.end(); }
    constexpr auto begin() const { return items.begin(); }
    constexpr auto end() const { return items.end(); }

private:
    static constexpr std::size_t Index(Type type) { return static_cast<std::size_t>(type); }
    static constexpr bool Valid(Type type) { return Index(type) < Types.size(); }

    std::array<T, 3> items{};
};

}  // namespace paigow::table
