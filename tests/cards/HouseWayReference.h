#pragma once

#include "cards/Card.h"
#include "cards/GlobalIdList.h"

namespace paigow::cards {

// The house way: the fixed rule by which the house sets seven cards into a two-card low hand
// and a five-card high hand. This version reads the findings of CardCombination's evaluators
// for the whole hand and for the few sub-hands each rule names, rule by rule, so it can be
// checked against the rule list line by line; CompactHouseWay must agree with it on every hand.
class HouseWayReference {
public:
    // hand: seven cards sorted by rank value from high to low, stably (the joker first).
    // Returns the GlobalIds of the two low cards; nothing for a hand that is not seven cards.
    static GlobalIdList GetLowHandCardIndices(HandView sortedHand);
};

}  // namespace paigow::cards
