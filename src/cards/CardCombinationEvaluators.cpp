// The individual evaluators of CardCombination. Each reads a hand sorted from high to low and
// applies the joker rule of its own kind of combination.
#include <array>
#include <cstdint>

#include "cards/CardCombination.h"

namespace paigow::cards {

namespace {

using Type = CardCombination::Type;
using HandResult = CardCombination::HandResult;

constexpr std::int32_t RankSlots = 16;  // indexed by rank value, 0..15
constexpr std::int32_t Ace = static_cast<std::int32_t>(CardType::Ace);
constexpr std::int32_t King = static_cast<std::int32_t>(CardType::King);
constexpr std::int32_t Queen = static_cast<std::int32_t>(CardType::Queen);

std::int32_t Rank(const Card* card) {
    return static_cast<std::int32_t>(card->Type());
}
std::int32_t NormalizedRank(const Card* card) {
    return static_cast<std::int32_t>(CardCombination::CardTypeNormalizer(card->Type()));
}

// The order of the five-card patterns puts the wheel second: it beats every king-high or
// lower straight.
constexpr std::array<std::array<std::int32_t, 5>, 10> StraightLookupTable = {{
    {14, 13, 12, 11, 10},
    {14, 2, 3, 4, 5},
    {13, 12, 11, 10, 9},
    {12, 11, 10, 9, 8},
    {11, 10, 9, 8, 7},
    {10, 9, 8, 7, 6},
    {9, 8, 7, 6, 5},
    {8, 7, 6, 5, 4},
    {7, 6, 5, 4, 3},
    {6, 5, 4, 3, 2},
}};

constexpr std::array<std::array<std::int32_t, 7>, 8> Straight7CardLookupTable = {{
    {14, 13, 12, 11, 10, 9, 8},
    {14, 2, 3, 4, 5, 6, 7},
    {13, 12, 11, 10, 9, 8, 7},
    {12, 11, 10, 9, 8, 7, 6},
    {11, 10, 9, 8, 7, 6, 5},
    {10, 9, 8, 7, 6, 5, 4},
    {9, 8, 7, 6, 5, 4, 3},
    {8, 7, 6, 5, 4, 3, 2},
}};

// The first card of each rank in hand order, optionally only cards of one suit. The joker
// has rank 15, which no pattern holds, so it never stands for a rank here.
struct FirstOfRank {
    std::array<const Card*, RankSlots> cards{};

    FirstOfRank(HandView hand, bool suitedOnly, CardSuit suit) {
        for (const Card* card : hand) {
            if (suitedOnly && card->Suit() != suit) continue;
            const Card*& slot = cards[static_cast<std::size_t>(Rank(card))];
            if (slot == nullptr) slot = card;
        }
    }
    const Card* operator[](std::int32_t rank) const {
        return cards[static_cast<std::size_t>(rank)];
    }
};

// Walks the patterns in order; the first one that is complete, or complete but for one card
// when the joker can fill it, wins. Returns the pattern index, or -1, and fills the ids.
template <std::size_t Length, std::size_t Count>
std::int32_t FindPattern(const std::array<std::array<std::int32_t, Length>, Count>& patterns,
                         const FirstOfRank& firstOfRank, HandView hand, bool hasJoker,
                         GlobalIdList& ids, bool& usedJoker) {
    for (std::size_t index = 0; index < Count; ++index) {
        std::size_t taken = 0;
        for (std::int32_t rank : patterns[index])
            if (firstOfRank[rank] != nullptr) ++taken;
        const bool complete = taken == Length;
        if (!complete && !(taken == Length - 1 && hasJoker)) continue;
        ids.clear();
        for (std::int32_t rank : patterns[index])
            if (const Card* card = firstOfRank[rank]) ids.push_back(card->GlobalId());
        usedJoker = !complete;
        if (usedJoker) ids.push_back(hand.front()->GlobalId());
        return static_cast<std::int32_t>(index);
    }
    return -1;
}

Type ByPatternIndex(std::int32_t index, Type broadway, Type wheel, Type plain) {
    if (index == 0) return broadway;
    if (index == 1) return wheel;
    return plain;
}

}  // namespace

bool CardCombination::HasJoker(HandView hand) {
    for (const Card* card : hand)
        if (card->IsJoker()) return true;
    return false;
}

CardSuit CardCombination::GetMostCommonSuits(HandView hand) {
    std::array<std::int32_t, 4> counts{};
    for (const Card* card : hand) {
        const auto suit = static_cast<std::int32_t>(card->Suit());
        if (suit >= 0 && suit < 4) ++counts[static_cast<std::size_t>(suit)];
    }
    // Ties go to the suit earlier in the order Club, Diamond, Heart, Spade.
    std::size_t best = 0;
    for (std::size_t suit = 1; suit < counts.size(); ++suit)
        if (counts[suit] > counts[best]) best = suit;
    return static_cast<CardSuit>(best);
}

CardSuit CardCombination::GetMostCommonSuits(const CardList& hand) {
    return GetMostCommonSuits(HandPointers(hand).View());
}

CardCombination::HandResult CardCombination::TypeDuplicateEvaluator(HandView hand) {
    std::array<std::int32_t, RankSlots> counts{};
    for (const Card* card : hand) ++counts[static_cast<std::size_t>(NormalizedRank(card))];

    // Buckets ordered by count from high to low, equal counts staying in ascending rank
    // order: a is the lowest rank of the largest count, b the next bucket in that order.
    std::int32_t a = 2;
    for (std::int32_t rank = 3; rank <= Ace; ++rank)
        if (counts[static_cast<std::size_t>(rank)] > counts[static_cast<std::size_t>(a)]) a = rank;
    std::int32_t b = a == 2 ? 3 : 2;
    for (std::int32_t rank = b + 1; rank <= Ace; ++rank) {
        if (rank == a) continue;
        if (counts[static_cast<std::size_t>(rank)] > counts[static_cast<std::size_t>(b)]) b = rank;
    }
    const std::int32_t countA = counts[static_cast<std::size_t>(a)];
    const std::int32_t countB = counts[static_cast<std::size_t>(b)];

    const auto idsOf = [hand](std::int32_t rank) {
        GlobalIdList ids;
        for (const Card* card : hand)
            if (NormalizedRank(card) == rank) ids.push_back(card->GlobalId());
        return ids;
    };

    if (countA >= 5) return HandResult(Type::FBFiveAces, idsOf(a));
    if (countA == 4) return HandResult(Type::FourOfAKind, idsOf(a));
    if (countA == 3 && countB == 2) return HandResult(Type::FullHouse, idsOf(a), idsOf(b));
    if (countA == 3) return HandResult(Type::ThreeOfAKind, idsOf(a));
    if (countA == 2 && countB == 2) {
        const std::int32_t higher = a > b ? a : b;
        const std::int32_t lower = a > b ? b : a;
        return HandResult(Type::TwoPair, idsOf(higher), idsOf(lower));
    }
    if (countA == 2) return HandResult(Type::Pair, idsOf(a));
    return HandResult();
}

CardCombination::HandResult CardCombination::TypeDuplicateEvaluator(const CardList& hand) {
    return TypeDuplicateEvaluator(HandPointers(hand).View());
}

CardCombination::HandResult CardCombination::HighCardEvaluator(HandView hand) {
    if (hand.empty()) return HandResult();
    if (hand.size() > GlobalIdList::Capacity) {
        throw std::length_error("a hand holds at most seven cards");
    }
    std::array<const Card*, GlobalIdList::Capacity> sorted{};
    std::copy(hand.begin(), hand.end(), sorted.begin());
    const std::span<const Card*> copy(sorted.data(), hand.size());
    SortHand(copy);
    GlobalIdList ids;
    for (const Card* card : copy) ids.push_back(card->GlobalId());
    return HandResult(SingleCardsDict(copy.front()->Type()), ids);
}

CardCombination::HandResult CardCombination::HighCardEvaluator(const CardList& hand) {
    return HighCardEvaluator(HandPointers(hand).View());
}

CardCombination::HandResult CardCombination::FlushComparer(HandView hand, CardSuit mostCommonSuit,
                                                           bool hasJoker) {
    if (hand.size() > GlobalIdList::Capacity) {
        throw std::length_error("a hand holds at most seven cards");
    }
    std::array<const Card*, GlobalIdList::Capacity> suitedCards{};
    std::size_t count = 0;
    for (const Card* card : hand)
        if (card->Suit() == mostCommonSuit && !card->IsJoker()) suitedCards[count++] = card;
    const std::span<const Card*> suited(suitedCards.data(), count);
    SortHand(suited);

    const bool fiveOrMore = count >= 5;
    const bool fourAndJoker = count == 4 && hasJoker;
    if (!fiveOrMore && !fourAndJoker) return HandResult();
    GlobalIdList ids;
    for (const Card* card : suited) ids.push_back(card->GlobalId());
    if (hasJoker) ids.push_back(hand.front()->GlobalId());
    return HandResult(Type::Flush, ids);
}

CardCombination::HandResult CardCombination::StraightComparer(HandView hand, bool hasJoker) {
    GlobalIdList ids;
    bool usedJoker = false;
    const std::int32_t index = FindPattern(StraightLookupTable, FirstOfRank(hand, false, {}), hand,
                                           hasJoker, ids, usedJoker);
    if (index < 0) return HandResult();
    return HandResult(
        ByPatternIndex(index, Type::BroadwayStraight, Type::WheelStraight, Type::Straight), ids);
}

CardCombination::HandResult CardCombination::StraightFlushComparer(HandView hand,
                                                                   CardSuit mostCommonSuit,
                                                                   bool hasJoker) {
    GlobalIdList ids;
    bool usedJoker = false;
    const std::int32_t index =
        FindPattern(StraightLookupTable, FirstOfRank(hand, true, mostCommonSuit), hand, hasJoker,
                    ids, usedJoker);
    if (index < 0) return HandResult();
    return HandResult(
        ByPatternIndex(index, Type::RoyalFlush, Type::WheelStraightFlush, Type::StraightFlush),
        ids);
}

CardCombination::HandResult CardCombination::StraightFlush7CardComparer(HandView hand,
                                                                        CardSuit mostCommonSuit,
                                                                        bool hasJoker) {
    GlobalIdList ids;
    bool usedJoker = false;
    const std::int32_t index =
        FindPattern(Straight7CardLookupTable, FirstOfRank(hand, true, mostCommonSuit), hand,
                    hasJoker, ids, usedJoker);
    if (index < 0) return HandResult();
    if (usedJoker) {
        return HandResult(
            ByPatternIndex(index, Type::FBWild7CardBroadwayStraightFlush,
                           Type::FBWild7CardWheelStraightFlush, Type::FBWild7CardStraightFlush),
            ids);
    }
    return HandResult(
        ByPatternIndex(index, Type::FBNatural7CardBroadwayStraightFlush,
                       Type::FBNatural7CardWheelStraightFlush, Type::FBNatural7CardStraightFlush),
        ids);
}

CardCombination::HandResult CardCombination::RoyalFlushPlusRoyalMatchComparer(
    HandView hand, CardSuit mostCommonSuit, bool hasJoker) {
    std::size_t royalCards = 0;
    std::int32_t kings = 0;
    std::int32_t queens = 0;
    std::int32_t missingRanks = 0;
    std::int32_t missingRank = 0;
    for (std::int32_t rank : StraightLookupTable[0]) {
        bool suitedFound = false;
        for (const Card* card : hand) {
            if (Rank(card) != rank) continue;
            // The extra king and queen count whatever their suit.
            if (rank == King) ++kings;
            if (rank == Queen) ++queens;
            if (card->Suit() == mostCommonSuit) {
                ++royalCards;
                suitedFound = true;
            }
        }
        if (!suitedFound) {
            ++missingRanks;
            missingRank = rank;
        }
    }
    if (missingRanks == 1 && hasJoker) {
        ++royalCards;
        if (missingRank == King) ++kings;
        if (missingRank == Queen) ++queens;
    }
    if (queens != 2 || kings != 2 || royalCards != 5) return HandResult();
    GlobalIdList ids;
    for (const Card* card : hand) ids.push_back(card->GlobalId());
    return HandResult(Type::FBRoyalFlushPlusRoyalMatch, ids);
}

}  // namespace paigow::cards
