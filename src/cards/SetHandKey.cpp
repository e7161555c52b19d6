/*
 * Turns a two-card or five-card hand, given as a bit mask, into one integer that can be compared
 * directly. The five-card path counts the cards of each rank, picks the suit with the most cards,
 * then tries the classes in a fixed order and returns at the first that fits, because one hand can
 * fit several. The helpers pack ranks four bits at a time, and their callers shift the result so
 * that the first rank lands in bits 16 to 19, right under the class.
 */
#include "cards/SetHandKey.h"

#include <array>
#include <cstddef>

namespace paigow::cards {

namespace {

using Key = SetHandKey::Key;
using Type = CardCombination::Type;
using Bits = std::uint64_t;

constexpr int Five = 5;

// The five-card straights in the order the evaluator tries them: broadway, the wheel, then
// king-high down. Bit r - 2 for rank r.
constexpr std::array<std::uint32_t, 10> StraightPatterns = [] {
    // StraightTypeByIndex relies on this order: broadway must stay at index 0 and the wheel at
    // index 1.
    constexpr int tops[10] = {14, 5, 13, 12, 11, 10, 9, 8, 7, 6};
    std::array<std::uint32_t, 10> patterns{};
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (tops[i] == Five) {
            // The wheel's ace is not next to its other ranks, so the pattern is bit 12 for the ace
            // plus bits 0 to 3 for two to five.
            patterns[i] = (1u << (CardMask::Ace - CardMask::Two)) | 0xFu;
        } else {
            // Top 14 shifts by 8 and sets bits 8 to 12, ten to ace; top 6 shifts by 0 and sets
            // bits 0 to 4, two to six.
            patterns[i] = 0x1Fu << (tops[i] - 4 - CardMask::Two);
        }
    }
    return patterns;
}();

// The index of the first pattern the ranks fill, the joker standing in for one missing rank;
// -1 when none.
int StraightPatternIndex(std::uint32_t ranks, bool joker) {
    for (std::size_t i = 0; i < StraightPatterns.size(); ++i) {
        const int taken = CardMask::Count(ranks & StraightPatterns[i]);
        // The first match wins, so 2-3-4-5 with the joker stops at the wheel with four ranks taken
        // and is not tried as a six-high straight.
        if (taken == 5 || (joker && taken == 4)) return static_cast<int>(i);
    }
    return -1;
}

// The ranks must fit in 20 bits, five places of four, or they would spill into the class.
Key Make(Type type, std::uint32_t ranks) {
    return (static_cast<Key>(type) << SetHandKey::ClassShift) | ranks;
}

// The ranks of the cards from the first down, the joker as an ace, four bits each.
std::uint32_t CardByCard(Bits cards, int count) {
    std::uint32_t ranks = 0;
    for (int i = 0; i < count; ++i) {
        ranks <<= 4;
        // Once the cards run out the remaining places stay zero, so the ranks already packed still
        // reach their intended height.
        if (cards != 0) {
            const int at = CardMask::HighestIndex(cards);
            cards ^= Bits{1} << at;
            const int rank = CardMask::RankOfIndex(at);
            ranks |= static_cast<std::uint32_t>(rank == CardMask::JokerRank ? CardMask::Ace : rank);
        }
    }
    return ranks;
}

// Marker bit 4 x (r - 2) + 3 for every rank r with at least `size` cards.
constexpr Bits MarkersOfAtLeast(Bits counts, Bits size) {
    // Adding 8 - size to a rank's four-bit count sets its top bit exactly when the count reaches
    // size. For size 2, a count of 3 gives 9, marked, and a count of 1 gives 7, unmarked. Five
    // cards cannot carry into the next rank, as the largest sum is 5 + 7 = 12.
    return (counts + 0x1111111111111111ull * (8 - size)) & 0x8888888888888888ull;
}
// The markers must not be zero, for which counting trailing zeros is undefined; callers test that
// first. Bit 51 gives 51 / 4 + 2 = 14, the ace.
int LowestMarkedRank(Bits markers) {
    return __builtin_ctzll(markers) / 4 + CardMask::Two;
}

// The ranks that hold exactly one card, from high to low, after the given ranks.
std::uint32_t WithKickers(std::uint32_t ranks, Bits counts, int slots) {
    const Bits singles = MarkersOfAtLeast(counts, 1) & ~MarkersOfAtLeast(counts, 2);
    Bits rest = singles;
    for (int i = 0; i < slots; ++i) {
        ranks <<= 4;
        if (rest != 0) {
            const int at = 63 - __builtin_clzll(rest);
            rest ^= Bits{1} << at;
            ranks |= static_cast<std::uint32_t>(at / 4 + CardMask::Two);
        }
    }
    return ranks;
}

// The top the straight reaches: the highest whose five ranks cover every natural card.
int StraightTop(Type type, std::uint32_t naturalRanks) {
    // Wheels are answered before the search because an ace beside low cards fits no window of five
    // neighbouring ranks.
    if (type == Type::WheelStraight || type == Type::WheelStraightFlush) return Five;
    // Going down from the ace puts the joker as high as it can go: 6-7-8-9 with the joker gets top
    // 10, although the window ending at 9 would cover those cards too.
    for (int top = CardMask::Ace; top >= 6; --top) {
        const std::uint32_t window = 0x1Fu << (top - 4 - CardMask::Two);
        if ((naturalRanks & ~window) == 0) return top;
    }
    return 32 - __builtin_clz(naturalRanks) - 1 + CardMask::Two;
}

Type StraightTypeByIndex(int index, Type broadway, Type wheel, Type plain) {
    if (index == 0) return broadway;
    if (index == 1) return wheel;
    return plain;
}

}  // namespace

Key SetHandKey::LowKey(std::uint64_t cards) {
    const std::uint32_t ranks = CardByCard(cards, 2);
    const std::uint32_t first = ranks >> 4;
    const std::uint32_t second = ranks & 0xF;
    // A hand without a pair takes its highest rank minus one as its class. HighKey numbers its
    // high-card hands the same way, which lets IsFoul compare the two classes. K-7 packs to 0xD7,
    // class 12, and the shift by 12 makes the ranks 0xD7000.
    const Type type = first == second ? Type::Pair : static_cast<Type>(first - 1);
    return Make(type, ranks << 12);
}

Key SetHandKey::HighKey(const MaskHand& hand) {
    const Bits cards = hand.cards;
    const bool joker = (cards & CardMask::JokerBit) != 0;
    const Bits counts = CardMask::GroupCounts(cards);
    const std::uint32_t naturalRanks = CardMask::RankSet(cards);

    // Five aces also pass the test for four of a kind below, so they have to be caught first.
    if (MarkersOfAtLeast(counts, 5) != 0) return Make(Type::FBFiveAces, CardByCard(cards, 5));

    // The most common suit, ties to the earlier suit, as every suited evaluator reads it.
    Bits suited = cards & hand.suits[0];
    for (std::size_t s = 1; s < 4; ++s) {
        const Bits ofSuit = cards & hand.suits[s];
        if (CardMask::Count(ofSuit) > CardMask::Count(suited)) suited = ofSuit;
    }
    const int suitedCount = CardMask::Count(suited);
    const bool flush = suitedCount >= 5 || (suitedCount == 4 && joker);
    if (flush) {
        const int index = StraightPatternIndex(CardMask::RankSet(suited), joker);
        if (index >= 0) {
            const Type type = StraightTypeByIndex(index, Type::RoyalFlush, Type::WheelStraightFlush,
                                                  Type::StraightFlush);
            return Make(type, static_cast<std::uint32_t>(StraightTop(type, naturalRanks)) << 16);
        }
    }

    const Bits fours = MarkersOfAtLeast(counts, 4);
    const Bits threes = MarkersOfAtLeast(counts, 3);
    const Bits pairs = MarkersOfAtLeast(counts, 2);
    if (fours != 0) {
        const auto rank = static_cast<std::uint32_t>(LowestMarkedRank(fours));
        return Make(Type::FourOfAKind, WithKickers(rank << 4, counts, 1) << 8);
    }
    // The markers for two or more include the threes, so those are masked out to leave a separate
    // pair.
    if (threes != 0 && (pairs & ~threes) != 0) {
        const auto three = static_cast<std::uint32_t>(LowestMarkedRank(threes));
        const auto pair = static_cast<std::uint32_t>(LowestMarkedRank(pairs & ~threes));
        return Make(Type::FullHouse, (three << 16) | (pair << 12));
    }
    if (flush) return Make(Type::Flush, CardByCard(cards, 5));
    // Straights come before pairs because the joker counts as an ace in the groups: A-K-Q-J with
    // the joker also holds a pair of aces, but is a broadway straight.
    if (const int index = StraightPatternIndex(naturalRanks, joker); index >= 0) {
        const Type type =
            StraightTypeByIndex(index, Type::BroadwayStraight, Type::WheelStraight, Type::Straight);
        return Make(type, static_cast<std::uint32_t>(StraightTop(type, naturalRanks)) << 16);
    }
    if (threes != 0) {
        const auto rank = static_cast<std::uint32_t>(LowestMarkedRank(threes));
        return Make(Type::ThreeOfAKind, WithKickers(rank << 4, counts, 2) << 4);
    }
    if (pairs != 0) {
        const auto low = static_cast<std::uint32_t>(LowestMarkedRank(pairs));
        // Clearing the lowest marker leaves the higher pair's, or zero when there is just one
        // pair.
        const Bits higher = pairs & (pairs - 1);
        if (higher != 0) {
            const auto high = static_cast<std::uint32_t>(LowestMarkedRank(higher));
            return Make(Type::TwoPair, WithKickers((high << 4) | low, counts, 1) << 8);
        }
        // The zero place after the rank stands where two pairs keep their lower pair: nines with
        // K-7-2 give 0x90D72.
        return Make(Type::Pair, WithKickers(low << 4, counts, 3));
    }
    const std::uint32_t ranks = CardByCard(cards, 5);
    return Make(static_cast<Type>((ranks >> 16) - 1), ranks);
}

}  // namespace paigow::cards
