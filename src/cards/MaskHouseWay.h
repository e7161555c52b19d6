#pragma once

#include <cstdint>

#include "cards/Card.h"
#include "cards/CardMask.h"
#include "cards/GlobalIdList.h"

namespace paigow::cards {

// The house way on card masks. It follows CompactHouseWay rule by rule, with every sub-hand a
// mask of the hand's bits instead of a list of positions, so a hand costs no copying of card
// lists and no sort: the mask is in hand order already. The game sets its hands with it
// (through CardCombination::HouseWay_GetLowHandCardIndices) and the odds of a setting run it
// on every hand the dealer can hold; the tests hold it to CompactHouseWay card by card.
class MaskHouseWay {
public:
    // The two low cards as bits of the hand, and whether the rule names them with the later
    // one first (the game's id lists keep the rule's order).
    struct Low {
        std::uint64_t cards = 0;
        bool laterFirst = false;
    };

    // hand: seven cards. Between cards of equal rank the one in the higher slot counts as
    // dealt first.
    static Low LowCards(const MaskHand& hand);

    // The GlobalIds of the two low cards of seven dealt cards, in any order (between cards of
    // equal rank the dealing order decides, as in the sorted hand): the same ids, in the same
    // order, as CompactHouseWay on the sorted hand. Nothing for a hand that is not seven cards.
    static GlobalIdList GetLowHandCardIndices(HandView dealtHand);
};

}  // namespace paigow::cards
