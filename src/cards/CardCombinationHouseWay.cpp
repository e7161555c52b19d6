// The house way as the table calls it: on the dealer's seven cards, on the player's at the
// house-way button and the check of the player's split, and at a forced push.

#include <cstddef>
#include <utility>

#include "cards/CardCombination.h"
#include "cards/CompactHouseWay.h"
#include "cards/HandPointers.h"

namespace paigow::cards {

GlobalIdList CardCombination::HouseWay_GetLowHandCardIndices(CardList& currentHand) {
    // The same stable order as SortHand, by insertion: seven cards need no buffer.
    for (std::size_t i = 1; i < currentHand.size(); ++i) {
        for (std::size_t j = i; j > 0; --j) {
            const CardPtr& later = currentHand[j];
            const CardPtr& earlier = currentHand[j - 1];
            if (!later || !earlier || later->Type() <= earlier->Type()) break;
            std::swap(currentHand[j], currentHand[j - 1]);
        }
    }
    if (currentHand.size() != 7) return {};
    const HandPointers pointers(currentHand);
    return CompactHouseWay::GetLowHandCardIndices(pointers.View());
}

}  // namespace paigow::cards
