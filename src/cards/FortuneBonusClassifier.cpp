/*
 * Precomputes the straight, straight-flush and seven-card results for every 13-bit rank mask, with
 * and without the joker, and turns GlobalIds into the card mask that Classify reads. The
 * constructor runs the pattern search once per mask, so classifying a hand needs only table
 * lookups and bit operations.
 */
#include "cards/FortuneBonusClassifier.h"

#include <cstddef>

namespace paigow::cards {

namespace {

using Type = CardCombination::Type;

// Bit of a rank in a 13-bit rank mask: the two is bit 0, the ace bit 12.
constexpr std::uint32_t RankBit(int rank) {
    return 1u << (rank - 2);
}

template <std::size_t N>
constexpr std::uint32_t RankMaskOf(const int (&ranks)[N]) {
    std::uint32_t bits = 0;
    for (int rank : ranks) bits |= RankBit(rank);
    return bits;
}

// The five-card straights in the order they are tried: broadway, wheel, then king-high down.
constexpr std::uint32_t FivePatterns[10] = {
    RankMaskOf({14, 13, 12, 11, 10}), RankMaskOf({14, 2, 3, 4, 5}),
    RankMaskOf({13, 12, 11, 10, 9}),  RankMaskOf({12, 11, 10, 9, 8}),
    RankMaskOf({11, 10, 9, 8, 7}),    RankMaskOf({10, 9, 8, 7, 6}),
    RankMaskOf({9, 8, 7, 6, 5}),      RankMaskOf({8, 7, 6, 5, 4}),
    RankMaskOf({7, 6, 5, 4, 3}),      RankMaskOf({6, 5, 4, 3, 2}),
};

// The seven-card straights, same order.
constexpr std::uint32_t SevenPatterns[8] = {
    RankMaskOf({14, 13, 12, 11, 10, 9, 8}), RankMaskOf({14, 2, 3, 4, 5, 6, 7}),
    RankMaskOf({13, 12, 11, 10, 9, 8, 7}),  RankMaskOf({12, 11, 10, 9, 8, 7, 6}),
    RankMaskOf({11, 10, 9, 8, 7, 6, 5}),    RankMaskOf({10, 9, 8, 7, 6, 5, 4}),
    RankMaskOf({9, 8, 7, 6, 5, 4, 3}),      RankMaskOf({8, 7, 6, 5, 4, 3, 2}),
};

// Index of the first pattern the ranks fill, the joker standing in for one missing rank.
template <std::size_t N>
int FirstPattern(const std::uint32_t (&patterns)[N], std::uint32_t ranks, bool joker, int length,
                 bool& usedJoker) {
    // Order decides the result: the first pattern that fits wins, even through the joker. Nine to
    // king plus the joker gives index 0, broadway, since four of its ranks are present, and not
    // the natural king-high straight at index 2.
    for (std::size_t i = 0; i < N; ++i) {
        const int present = __builtin_popcount(ranks & patterns[i]);
        if (present == length) {
            usedJoker = false;
            return static_cast<int>(i);
        }
        if (joker && present == length - 1) {
            usedJoker = true;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Relies on both pattern arrays keeping broadway at index 0 and the wheel at index 1; a negative
// index means no pattern fitted.
Type ByIndex(int index, Type broadway, Type wheel, Type plain) {
    if (index < 0) return Type::None;
    if (index == 0) return broadway;
    if (index == 1) return wheel;
    return plain;
}

}  // namespace

FortuneBonusClassifier::FortuneBonusClassifier() {
    for (int joker = 0; joker < 2; ++joker) {
        for (std::uint32_t ranks = 0; ranks < MaskCount; ++ranks) {
            bool usedJoker = false;
            const int straight = FirstPattern(FivePatterns, ranks, joker != 0, 5, usedJoker);
            straightTable[joker][ranks] = static_cast<std::uint8_t>(ByIndex(
                straight, Type::FBBroadwayStraight, Type::FBWheelStraight, Type::FBStraight));
            // The same index serves both tables. Classify looks this one up with the ranks of the
            // flush suit alone, so a straight found there is a straight flush.
            straightFlushTable[joker][ranks] = static_cast<std::uint8_t>(ByIndex(
                straight, Type::FBRoyalFlush, Type::FBWheelStraightFlush, Type::FBStraightFlush));
            // When no pattern fits, usedJoker keeps its value from the five-card search. That does
            // no harm, because ByIndex returns None for -1 in either branch below.
            const int seven = FirstPattern(SevenPatterns, ranks, joker != 0, 7, usedJoker);
            const Type sevenType =
                usedJoker
                    ? ByIndex(seven, Type::FBWild7CardBroadwayStraightFlush,
                              Type::FBWild7CardWheelStraightFlush, Type::FBWild7CardStraightFlush)
                    : ByIndex(seven, Type::FBNatural7CardBroadwayStraightFlush,
                              Type::FBNatural7CardWheelStraightFlush,
                              Type::FBNatural7CardStraightFlush);
            sevenCardTable[joker][ranks] = static_cast<std::uint8_t>(sevenType);
        }
    }
}

// The joker and ids out of range set no bit, and a repeated id sets the same bit again, so seven
// distinct cards are needed for a full hand.
std::uint64_t FortuneBonusClassifier::MaskOf(std::span<const std::int32_t> globalIds) {
    std::uint64_t mask = 0;
    for (std::int32_t id : globalIds)
        if (id >= 0 && id < 52) mask |= CardBit(id);
    return mask;
}

FortuneBonusClassifier::Type FortuneBonusClassifier::ClassifyIds(
    std::span<const std::int32_t> globalIds) const {
    bool joker = false;
    // The joker has no bit in the mask, so it is found separately and passed as a flag.
    for (std::int32_t id : globalIds) joker = joker || id == 52;
    return Classify(MaskOf(globalIds), joker);
}

}  // namespace paigow::cards
