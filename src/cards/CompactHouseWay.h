#pragma once

#include "cards/Card.h"
#include "cards/GlobalIdList.h"

namespace paigow::cards {

// The house way worked out on a compact copy of the seven cards: ranks, suits and ids in
// small arrays and every sub-hand as a bit mask of hand positions, with the evaluators' findings
// computed only where a rule reads them. It sets every hand exactly as HouseWayReference,
// which follows the evaluators of CardCombination card by card (the tests compare the two on
// large samples); it exists because the dealer's hand, the house-way button and the check of
// the player's split all run it, and it should cost next to nothing.
class CompactHouseWay {
public:
    // hand: seven cards sorted by rank value from high to low, stably (the joker first).
    static GlobalIdList GetLowHandCardIndices(HandView sortedHand);
};

}  // namespace paigow::cards
