#pragma once

#include "cards/CardCombinationData.h"

namespace paigow::rules {

// Which of two set hands wins, hand by hand. Pure: it reads only the two records,
// so the settlement, the rules tool and the tests all get the same answer.
//
// Classes decide first. Within a class:
// - groups (pair, two pairs, three and four of a kind) by the rank of the main
//   group, then of the lower pair, then by the kickers;
// - a full house by its three of a kind, then by its pair;
// - straights and straight flushes by their top card, where the joker plays the
//   highest card the straight can take and a wheel tops at five;
// - everything else (high cards, flushes, five aces) card by card.
// Ranks count the joker as an ace. No difference anywhere is a copy.
class SetHandComparer {
public:
    enum class Winner {
        Player,
        Dealer,
        Copy,
    };

    struct Result {
        Winner low = Winner::Copy;
        Winner high = Winner::Copy;
        friend bool operator==(const Result&, const Result&) = default;
    };

    static Result Compare(const cards::CardCombinationData& player,
                          const cards::CardCombinationData& dealer);
    static Winner CompareLowHands(const cards::CardCombinationData& player,
                                  const cards::CardCombinationData& dealer);
    static Winner CompareHighHands(const cards::CardCombinationData& player,
                                   const cards::CardCombinationData& dealer);

    // The rank a straight of this class reaches with these cards: five for a
    // wheel, fourteen for broadway and royal flushes. The hand must hold the
    // straight the class names.
    static int StraightTopRank(cards::CardCombination::Type type, const cards::CardList& hand);
};

}  // namespace paigow::rules
