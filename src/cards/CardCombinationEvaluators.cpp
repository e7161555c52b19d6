// The individual evaluators of CardCombination. Each reads a hand sorted from high to low and
// applies the joker rule of its own kind of combination.
//
// The house way runs them on several sub-hands of every seven cards, so they first read the
// hand once into counts and rank masks (HandFacts) and turn away most hands with a mask test;
// only a hand that holds the combination is walked again to collect its cards' ids.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>

#include "cards/CardCombination.h"

namespace paigow::cards {

namespace {

using Type = CardCombination::Type;
using HandResult = CardCombination::HandResult;
using RankMask = std::uint32_t;  // bit r set: a card of rank value r

constexpr std::int32_t Ace = static_cast<std::int32_t>(CardType::Ace);
constexpr std::int32_t King = static_cast<std::int32_t>(CardType::King);
constexpr std::int32_t Queen = static_cast<std::int32_t>(CardType::Queen);
constexpr std::int32_t Ten = static_cast<std::int32_t>(CardType::Ten);
constexpr std::size_t SuitCount = 4;  // Club..Spade; the joker's None is not a suit here

std::int32_t Rank(const Card* card) {
    return static_cast<std::int32_t>(card->Type());
}
std::int32_t NormalizedRank(const Card* card) {
    return static_cast<std::int32_t>(CardCombination::CardTypeNormalizer(card->Type()));
}
std::size_t SuitIndex(CardSuit suit) {
    return static_cast<std::size_t>(suit);
}
bool IsSuit(CardSuit suit) {
    return SuitIndex(suit) < SuitCount;
}
constexpr RankMask Bit(std::int32_t rank) {
    return RankMask{1} << rank;
}

// The build targets CPUs without a popcount instruction, where std::popcount becomes a library
// call; this stays inline.
constexpr std::int32_t CountRanks(RankMask mask) {
    mask = mask - ((mask >> 1) & 0x55555555u);
    mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0Fu;
    return static_cast<std::int32_t>((mask * 0x01010101u) >> 24);
}
static_assert(CountRanks(0) == 0 && CountRanks(0x7C00u) == 5 && CountRanks(0xFFFFFFFFu) == 32);

void RequireSevenAtMost(HandView hand) {
    if (hand.size() > GlobalIdList::Capacity) {
        throw std::length_error("a hand holds at most seven cards");
    }
}

// Counts of the normalised ranks (the joker counted as an ace), four bits per rank value. No
// hand holds more than seven cards, so a count never leaves its four bits.
using GroupCounts = std::uint64_t;
constexpr GroupCounts Nibbles(std::uint64_t value) {
    return value * 0x1111111111111111ull;
}

// One marker bit (the top bit of the rank's four) for each rank with at least `size` cards.
constexpr GroupCounts GroupsOfAtLeast(GroupCounts counts, std::uint64_t size) {
    return (counts + Nibbles(8 - size)) & Nibbles(8);
}
constexpr std::int32_t LowestGroupRank(GroupCounts markers) {
    return std::countr_zero(markers) / 4;
}
constexpr GroupCounts WithoutRank(GroupCounts markers, std::int32_t rank) {
    return markers & ~(GroupCounts{8} << (4 * rank));
}

// Everything the evaluators need from one pass over the hand.
struct HandFacts {
    GroupCounts groupCounts = 0;
    std::array<std::int32_t, SuitCount> suitCounts{};   // every card of the suit
    std::array<std::int32_t, SuitCount> flushCounts{};  // cards of the suit other than a joker
    std::array<RankMask, SuitCount> suitRankMasks{};
    RankMask rankMask = 0;  // ranks of the cards other than a joker
    bool hasJoker = false;

    explicit HandFacts(HandView hand) {
        for (const Card* card : hand) {
            const std::int32_t rank = Rank(card);
            groupCounts += GroupCounts{1} << (4 * NormalizedRank(card));
            if (card->IsJoker()) {
                hasJoker = true;
            } else {
                rankMask |= Bit(rank);
            }
            if (!IsSuit(card->Suit())) continue;
            const std::size_t suit = SuitIndex(card->Suit());
            ++suitCounts[suit];
            if (!card->IsJoker()) ++flushCounts[suit];
            suitRankMasks[suit] |= Bit(rank);
        }
    }

    std::int32_t GroupCount(std::int32_t rank) const {
        return static_cast<std::int32_t>((groupCounts >> (4 * rank)) & 0xF);
    }
    CardSuit MostCommonSuit() const {
        // Ties go to the suit earlier in the order Club, Diamond, Heart, Spade.
        std::size_t best = 0;
        for (std::size_t suit = 1; suit < SuitCount; ++suit)
            if (suitCounts[suit] > suitCounts[best]) best = suit;
        return static_cast<CardSuit>(best);
    }
    RankMask SuitedMask(CardSuit suit) const {
        return IsSuit(suit) ? suitRankMasks[SuitIndex(suit)] : 0;
    }
    std::int32_t FlushCount(CardSuit suit) const {
        return IsSuit(suit) ? flushCounts[SuitIndex(suit)] : 0;
    }
};

template <std::size_t Length>
struct Pattern {
    std::array<std::int32_t, Length> ranks;  // in the order the cards are reported
    RankMask mask;
};

template <std::size_t Length>
constexpr Pattern<Length> MakePattern(std::array<std::int32_t, Length> ranks) {
    RankMask mask = 0;
    for (std::int32_t rank : ranks) mask |= Bit(rank);
    return {ranks, mask};
}

// The order of the five-card patterns puts the wheel second: it beats every king-high or
// lower straight.
constexpr std::array<Pattern<5>, 10> StraightLookupTable = {{
    MakePattern<5>({14, 13, 12, 11, 10}),
    MakePattern<5>({14, 2, 3, 4, 5}),
    MakePattern<5>({13, 12, 11, 10, 9}),
    MakePattern<5>({12, 11, 10, 9, 8}),
    MakePattern<5>({11, 10, 9, 8, 7}),
    MakePattern<5>({10, 9, 8, 7, 6}),
    MakePattern<5>({9, 8, 7, 6, 5}),
    MakePattern<5>({8, 7, 6, 5, 4}),
    MakePattern<5>({7, 6, 5, 4, 3}),
    MakePattern<5>({6, 5, 4, 3, 2}),
}};

constexpr std::array<Pattern<7>, 8> Straight7CardLookupTable = {{
    MakePattern<7>({14, 13, 12, 11, 10, 9, 8}),
    MakePattern<7>({14, 2, 3, 4, 5, 6, 7}),
    MakePattern<7>({13, 12, 11, 10, 9, 8, 7}),
    MakePattern<7>({12, 11, 10, 9, 8, 7, 6}),
    MakePattern<7>({11, 10, 9, 8, 7, 6, 5}),
    MakePattern<7>({10, 9, 8, 7, 6, 5, 4}),
    MakePattern<7>({9, 8, 7, 6, 5, 4, 3}),
    MakePattern<7>({8, 7, 6, 5, 4, 3, 2}),
}};

// For every set of ranks 2..Ace (bit r - 2 for rank r): the index of the first pattern the set
// completes (low four bits) and of the first it completes or misses by one card, which the
// joker fills (high four bits); 15 where there is none.
constexpr std::uint8_t NoPattern = 15;
constexpr std::size_t RankSets = 1u << 13;

template <std::size_t Length, std::size_t Count>
constexpr std::array<std::uint8_t, RankSets> MakePatternIndex(
    const std::array<Pattern<Length>, Count>& patterns) {
    std::array<std::uint8_t, RankSets> table{};
    for (std::size_t set = 0; set < RankSets; ++set) {
        const RankMask ranks = static_cast<RankMask>(set) << 2;
        std::uint8_t complete = NoPattern;
        std::uint8_t withJoker = NoPattern;
        for (std::size_t index = 0; index < Count; ++index) {
            const auto taken = static_cast<std::size_t>(CountRanks(ranks & patterns[index].mask));
            if (complete == NoPattern && taken == Length)
                complete = static_cast<std::uint8_t>(index);
            if (withJoker == NoPattern && taken + 1 >= Length) {
                withJoker = static_cast<std::uint8_t>(index);
            }
        }
        table[set] = static_cast<std::uint8_t>(complete | (withJoker << 4));
    }
    return table;
}

constexpr std::array<std::uint8_t, RankSets> StraightIndex = MakePatternIndex(StraightLookupTable);
constexpr std::array<std::uint8_t, RankSets> Straight7CardIndex =
    MakePatternIndex(Straight7CardLookupTable);

struct PatternMatch {
    std::int32_t index = -1;  // -1: no pattern
    bool usedJoker = false;
    GlobalIdList ids;
};

// The first pattern in table order that is complete, or complete but for one card when the
// joker can fill it, wins. Per rank the first card in hand order is taken (of the given suit
// only, when suited); the joker, rank 15, never stands for a rank here and its id goes last.
template <std::size_t Length, std::size_t Count>
PatternMatch FindPattern(const std::array<Pattern<Length>, Count>& patterns,
                         const std::array<std::uint8_t, RankSets>& patternIndex, RankMask available,
                         HandView hand, bool hasJoker, const CardSuit* suit) {
    PatternMatch match;
    const std::uint8_t entry = patternIndex[(available >> 2) & (RankSets - 1)];
    const std::uint8_t index = hasJoker ? (entry >> 4) : (entry & 0xF);
    if (index == NoPattern) return match;
    const Pattern<Length>& pattern = patterns[index];
    for (std::int32_t rank : pattern.ranks) {
        for (const Card* card : hand) {
            if (Rank(card) != rank || (suit != nullptr && card->Suit() != *suit)) continue;
            match.ids.push_back(card->GlobalId());
            break;
        }
    }
    match.index = index;
    match.usedJoker = match.ids.size() < Length;
    if (match.usedJoker) match.ids.push_back(hand.front()->GlobalId());
    return match;
}

Type ByPatternIndex(std::int32_t index, Type broadway, Type wheel, Type plain) {
    if (index == 0) return broadway;
    if (index == 1) return wheel;
    return plain;
}

GlobalIdList IdsOfGroup(HandView hand, std::int32_t rank) {
    GlobalIdList ids;
    for (const Card* card : hand)
        if (NormalizedRank(card) == rank) ids.push_back(card->GlobalId());
    return ids;
}

// The buckets of equal rank ordered by count from high to low, equal counts staying in
// ascending rank order; a is the first bucket, b the second. So with two threes the lower one
// is a and b is no pair; a three with two pairs takes the lower pair; of three pairs the two
// lower ones are reported.
HandResult Duplicates(HandView hand, const HandFacts& facts) {
    const GroupCounts counts = facts.groupCounts;
    if (const GroupCounts five = GroupsOfAtLeast(counts, 5)) {
        return HandResult(Type::FBFiveAces, IdsOfGroup(hand, LowestGroupRank(five)));
    }
    if (const GroupCounts four = GroupsOfAtLeast(counts, 4)) {
        return HandResult(Type::FourOfAKind, IdsOfGroup(hand, LowestGroupRank(four)));
    }
    const GroupCounts pairs = GroupsOfAtLeast(counts, 2);
    if (const GroupCounts threes = GroupsOfAtLeast(counts, 3)) {
        const std::int32_t a = LowestGroupRank(threes);
        const GroupCounts otherPairs = WithoutRank(pairs, a);
        if (WithoutRank(threes, a) != 0 || otherPairs == 0) {
            return HandResult(Type::ThreeOfAKind, IdsOfGroup(hand, a));
        }
        return HandResult(Type::FullHouse, IdsOfGroup(hand, a),
                          IdsOfGroup(hand, LowestGroupRank(otherPairs)));
    }
    if (pairs != 0) {
        const std::int32_t a = LowestGroupRank(pairs);
        const GroupCounts otherPairs = WithoutRank(pairs, a);
        if (otherPairs == 0) return HandResult(Type::Pair, IdsOfGroup(hand, a));
        // b is the next pair up, so it is the higher of the two.
        return HandResult(Type::TwoPair, IdsOfGroup(hand, LowestGroupRank(otherPairs)),
                          IdsOfGroup(hand, a));
    }
    return HandResult();
}

HandResult Flush(HandView hand, const HandFacts& facts, CardSuit mostCommonSuit, bool hasJoker) {
    const std::int32_t suited = facts.FlushCount(mostCommonSuit);
    if (suited < 5 && !(suited == 4 && hasJoker)) return HandResult();
    std::array<const Card*, GlobalIdList::Capacity> suitedCards{};
    std::size_t count = 0;
    for (const Card* card : hand)
        if (card->Suit() == mostCommonSuit && !card->IsJoker()) suitedCards[count++] = card;
    const std::span<const Card*> sorted(suitedCards.data(), count);
    CardCombination::SortHand(sorted);
    GlobalIdList ids;
    for (const Card* card : sorted) ids.push_back(card->GlobalId());
    if (hasJoker) ids.push_back(hand.front()->GlobalId());
    return HandResult(Type::Flush, ids);
}

HandResult Straight(HandView hand, const HandFacts& facts, bool hasJoker) {
    PatternMatch match =
        FindPattern(StraightLookupTable, StraightIndex, facts.rankMask, hand, hasJoker, nullptr);
    if (match.index < 0) return HandResult();
    return HandResult(
        ByPatternIndex(match.index, Type::BroadwayStraight, Type::WheelStraight, Type::Straight),
        match.ids);
}

HandResult StraightFlush(HandView hand, const HandFacts& facts, CardSuit mostCommonSuit,
                         bool hasJoker) {
    PatternMatch match =
        FindPattern(StraightLookupTable, StraightIndex, facts.SuitedMask(mostCommonSuit), hand,
                    hasJoker, &mostCommonSuit);
    if (match.index < 0) return HandResult();
    return HandResult(ByPatternIndex(match.index, Type::RoyalFlush, Type::WheelStraightFlush,
                                     Type::StraightFlush),
                      match.ids);
}

HandResult StraightFlush7(HandView hand, const HandFacts& facts, CardSuit mostCommonSuit,
                          bool hasJoker) {
    PatternMatch match =
        FindPattern(Straight7CardLookupTable, Straight7CardIndex, facts.SuitedMask(mostCommonSuit),
                    hand, hasJoker, &mostCommonSuit);
    if (match.index < 0) return HandResult();
    if (match.usedJoker) {
        return HandResult(
            ByPatternIndex(match.index, Type::FBWild7CardBroadwayStraightFlush,
                           Type::FBWild7CardWheelStraightFlush, Type::FBWild7CardStraightFlush),
            match.ids);
    }
    return HandResult(
        ByPatternIndex(match.index, Type::FBNatural7CardBroadwayStraightFlush,
                       Type::FBNatural7CardWheelStraightFlush, Type::FBNatural7CardStraightFlush),
        match.ids);
}

HandResult RoyalMatch(HandView hand, const HandFacts& facts, CardSuit mostCommonSuit,
                      bool hasJoker) {
    // Two kings and two queens are needed, and the joker can add only one of them.
    const std::int32_t kingsAndQueens = facts.GroupCount(King) + facts.GroupCount(Queen);
    if (kingsAndQueens + (hasJoker ? 1 : 0) < 4) return HandResult();

    std::int32_t kings = 0;
    std::int32_t queens = 0;
    std::size_t royalCards = 0;
    RankMask suitedRanks = 0;
    for (const Card* card : hand) {
        const std::int32_t rank = Rank(card);
        if (rank < Ten || rank > Ace) continue;
        // The extra king and queen count whatever their suit.
        if (rank == King) ++kings;
        if (rank == Queen) ++queens;
        if (card->Suit() == mostCommonSuit) {
            ++royalCards;
            suitedRanks |= Bit(rank);
        }
    }
    const RankMask royalRanks = StraightLookupTable[0].mask;
    const RankMask missing = royalRanks & ~suitedRanks;
    if (CountRanks(missing) == 1 && hasJoker) {
        ++royalCards;
        if (missing == Bit(King)) ++kings;
        if (missing == Bit(Queen)) ++queens;
    }
    if (queens != 2 || kings != 2 || royalCards != 5) return HandResult();
    GlobalIdList ids;
    for (const Card* card : hand) ids.push_back(card->GlobalId());
    return HandResult(Type::FBRoyalFlushPlusRoyalMatch, ids);
}

}  // namespace

CardCombination::HandResultCollection::HandResultCollection(HandView hand) {
    RequireSevenAtMost(hand);
    const HandFacts facts(hand);
    const bool hasJoker = facts.hasJoker;
    const CardSuit mostCommonSuit = facts.MostCommonSuit();
    if (hand.size() == 7) {
        straightFlush7CardResult = StraightFlush7(hand, facts, mostCommonSuit, hasJoker);
        royalFlushPlusRoyalMatchResult = RoyalMatch(hand, facts, mostCommonSuit, hasJoker);
    }
    straightFlushResult = StraightFlush(hand, facts, mostCommonSuit, hasJoker);
    flushResult = Flush(hand, facts, mostCommonSuit, hasJoker);
    straightResult = Straight(hand, facts, hasJoker);
    duplicateResult = Duplicates(hand, facts);
    highCardResult = HighCardEvaluator(hand);
}

bool CardCombination::HasJoker(HandView hand) {
    for (const Card* card : hand)
        if (card->IsJoker()) return true;
    return false;
}

CardSuit CardCombination::GetMostCommonSuits(HandView hand) {
    return HandFacts(hand).MostCommonSuit();
}

CardSuit CardCombination::GetMostCommonSuits(const CardList& hand) {
    return GetMostCommonSuits(HandPointers(hand).View());
}

CardCombination::HandResult CardCombination::TypeDuplicateEvaluator(HandView hand) {
    RequireSevenAtMost(hand);
    return Duplicates(hand, HandFacts(hand));
}

CardCombination::HandResult CardCombination::TypeDuplicateEvaluator(const CardList& hand) {
    return TypeDuplicateEvaluator(HandPointers(hand).View());
}

CardCombination::HandResult CardCombination::HighCardEvaluator(HandView hand) {
    if (hand.empty()) return HandResult();
    RequireSevenAtMost(hand);
    GlobalIdList ids;
    const auto higher = [](const Card* a, const Card* b) { return a->Type() > b->Type(); };
    if (std::is_sorted(hand.begin(), hand.end(), higher)) {
        // The usual case: the evaluators' input is sorted already.
        for (const Card* card : hand) ids.push_back(card->GlobalId());
        return HandResult(SingleCardsDict(hand.front()->Type()), ids);
    }
    std::array<const Card*, GlobalIdList::Capacity> sorted{};
    std::copy(hand.begin(), hand.end(), sorted.begin());
    const std::span<const Card*> copy(sorted.data(), hand.size());
    SortHand(copy);
    for (const Card* card : copy) ids.push_back(card->GlobalId());
    return HandResult(SingleCardsDict(copy.front()->Type()), ids);
}

CardCombination::HandResult CardCombination::HighCardEvaluator(const CardList& hand) {
    return HighCardEvaluator(HandPointers(hand).View());
}

CardCombination::HandResult CardCombination::FlushComparer(HandView hand, CardSuit mostCommonSuit,
                                                           bool hasJoker) {
    RequireSevenAtMost(hand);
    return Flush(hand, HandFacts(hand), mostCommonSuit, hasJoker);
}

CardCombination::HandResult CardCombination::StraightComparer(HandView hand, bool hasJoker) {
    RequireSevenAtMost(hand);
    return Straight(hand, HandFacts(hand), hasJoker);
}

CardCombination::HandResult CardCombination::StraightFlushComparer(HandView hand,
                                                                   CardSuit mostCommonSuit,
                                                                   bool hasJoker) {
    RequireSevenAtMost(hand);
    return StraightFlush(hand, HandFacts(hand), mostCommonSuit, hasJoker);
}

CardCombination::HandResult CardCombination::StraightFlush7CardComparer(HandView hand,
                                                                        CardSuit mostCommonSuit,
                                                                        bool hasJoker) {
    RequireSevenAtMost(hand);
    return StraightFlush7(hand, HandFacts(hand), mostCommonSuit, hasJoker);
}

CardCombination::HandResult CardCombination::RoyalFlushPlusRoyalMatchComparer(
    HandView hand, CardSuit mostCommonSuit, bool hasJoker) {
    RequireSevenAtMost(hand);
    return RoyalMatch(hand, HandFacts(hand), mostCommonSuit, hasJoker);
}

}  // namespace paigow::cards
