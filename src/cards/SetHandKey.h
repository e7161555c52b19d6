#pragma once

#include <cstdint>

#include "cards/CardCombination.h"
#include "cards/CardMask.h"

namespace paigow::cards {

// The low and high hands of a set hand as integer keys: the class in bits 20 and up, then up to
// five ranks of four bits each, most significant first, with the joker counted as an ace. Of
// two hands of the same kind the higher key wins and equal keys are a copy, exactly as
// rules::SetHandComparer decides from the classified hands (the tests hold the two together):
// - groups (pair, two pairs, three and four of a kind): the group's rank, the lower pair's
//   (or nothing), then the single cards from high to low;
// - a full house: its three of a kind, then its pair;
// - straights and straight flushes: the top the straight reaches (five for a wheel);
// - everything else card by card, as the hand is sorted (the joker first, as an ace).
class SetHandKey {
public:
    using Key = std::uint32_t;
    using Type = CardCombination::Type;

    static constexpr int ClassShift = 20;

    // Two cards.
    static Key LowKey(std::uint64_t cards);
    // Five cards: their bits and suits.
    static Key HighKey(const MaskHand& hand);

    static constexpr Type ClassOf(Key key) { return static_cast<Type>(key >> ClassShift); }
    // The first rank of the key: a pair's or group's rank, a straight's top, the highest card.
    static constexpr int FirstRankOf(Key key) { return static_cast<int>((key >> 16) & 0xF); }

    // The foul rule of CardCombinationData: the high hand's class below the low hand's, or a
    // pair above a lower pair.
    static constexpr bool IsFoul(Key low, Key high) {
        if (ClassOf(high) < ClassOf(low)) return true;
        return ClassOf(low) == Type::Pair && ClassOf(high) == Type::Pair &&
               FirstRankOf(high) < FirstRankOf(low);
    }
};

}  // namespace paigow::cards
