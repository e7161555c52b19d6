// The house way as the table calls it: on the dealer's seven cards, on the player's at the
// house-way button and the check of the player's split, and at a forced push.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "cards/CardCombination.h"
#include "cards/HandPointers.h"
#include "cards/MaskHouseWay.h"

namespace paigow::cards {

namespace {

// The same stable order as SortHand, by insertion: seven cards need no buffer.
void SortBySwaps(CardList& hand) {
    for (std::size_t i = 1; i < hand.size(); ++i) {
        for (std::size_t j = i; j > 0; --j) {
            const CardPtr& later = hand[j];
            const CardPtr& earlier = hand[j - 1];
            if (!later || !earlier || later->Type() <= earlier->Type()) break;
            std::swap(hand[j], hand[j - 1]);
        }
    }
}

}  // namespace

GlobalIdList CardCombination::HouseWay_GetLowHandCardIndices(CardList& currentHand) {
    constexpr std::size_t HandSize = 7;
    if (currentHand.size() != HandSize) {
        SortBySwaps(currentHand);
        return {};
    }
    // The mask house way reads the cards in the order given, so the sort is only for the
    // caller: it runs on the ranks, read once, and then moves the cards through a buffer of
    // seven, which touches no reference count.
    std::array<std::int64_t, HandSize> order{};
    for (std::size_t i = 0; i < HandSize; ++i) {
        if (!currentHand[i]) {
            SortBySwaps(currentHand);
            const HandPointers pointers(currentHand);  // refuses the absent card
            return {};
        }
        // Higher ranks first, equal ranks in the order given.
        const auto rank = static_cast<std::int64_t>(currentHand[i]->Type());
        order[i] = -rank * 256 + static_cast<std::int64_t>(i);
    }
    const HandPointers pointers(currentHand);
    const GlobalIdList low = MaskHouseWay::GetLowHandCardIndices(pointers.View());
    for (std::size_t i = 1; i < HandSize; ++i) {
        const std::int64_t key = order[i];
        std::size_t j = i;
        for (; j > 0 && order[j - 1] > key; --j) order[j] = order[j - 1];
        order[j] = key;
    }
    bool sorted = true;
    for (std::size_t i = 0; i < HandSize; ++i)
        sorted = sorted && static_cast<std::size_t>(order[i] & 0xFF) == i;
    if (!sorted) {
        std::array<CardPtr, HandSize> moved;
        for (std::size_t i = 0; i < HandSize; ++i)
            moved[i] = std::move(currentHand[static_cast<std::size_t>(order[i] & 0xFF)]);
        for (std::size_t i = 0; i < HandSize; ++i) currentHand[i] = std::move(moved[i]);
    }
    return low;
}

}  // namespace paigow::cards
