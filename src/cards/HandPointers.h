#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "cards/Card.h"
#include "cards/GlobalIdList.h"

namespace paigow::cards {

// Holds the card pointers of a hand of up to seven cards, so the list-taking overloads can
// hand the evaluators a HandView without touching the heap. Throws std::length_error past
// seven cards and std::invalid_argument for an absent card.
class HandPointers {
public:
    explicit HandPointers(const CardList& cards);
    HandView View() const { return {pointers.data(), count}; }
    std::span<const Card*> Mutable() { return {pointers.data(), count}; }

private:
    std::array<const Card*, GlobalIdList::Capacity> pointers{};
    std::size_t count = 0;
};

}  // namespace paigow::cards
