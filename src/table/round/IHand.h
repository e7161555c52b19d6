#pragma once

#include "cards/Card.h"
#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"

namespace paigow::table {

// What the settlement reads of one seven-card hand on the table, and the one
// thing it asks of it: the forced push sets the player's hand by the house way.
class IHand {
public:
    virtual ~IHand() = default;

    // Sets the hand by the house way, without animation, and re-evaluates it.
    virtual void ApplyHouseWay() = 0;
    // The evaluation of the current split; null before the first one.
    virtual const cards::CardCombinationData* CombinationData() const = 0;
    // The seven cards of the hand, in slot order.
    virtual cards::CardList CardsData() const = 0;
    // The player's hand only: the Fortune Bonus class of the seven dealt cards
    // and its multiplier, 0 when they win nothing.
    virtual cards::CardCombination::Type FortuneBonusType() const = 0;
    virtual int FortuneBonusMultiplier() const = 0;
};

}  // namespace paigow::table
