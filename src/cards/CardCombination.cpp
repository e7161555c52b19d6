/*
 * Names the poker type of a low and a high hand. Check sorts both hands by falling rank, has a
 * HandResultCollection evaluate each one, and picks a type from the results. The Is tests each
 * compare one stored result with one type, so the evaluation is done once and the ranking lives in
 * the order in which GetHighHandType asks. The overloads that take a HandView skip the sorting and
 * rely on the caller for it. The seven-card tests read optional results that may be absent.
 */
#include "cards/CardCombination.h"

#include <algorithm>
#include <array>

#include "cards/CardCombinationData.h"

namespace paigow::cards {

namespace {

using Type = CardCombination::Type;

// TypeName uses the numeric value of Type as the index, so the entries must stay in the order of
// the enumeration. A new type in the middle needs its name at the same place, or each later name
// shifts by one.
constexpr std::array<std::string_view, CardCombination::TypeCount> CombinationTypeNames = {
    "None",
    "TwoHigh",
    "ThreeHigh",
    "FourHigh",
    "FiveHigh",
    "SixHigh",
    "SevenHigh",
    "EightHigh",
    "NineHigh",
    "TenHigh",
    "JackHigh",
    "QueenHigh",
    "KingHigh",
    "AceHigh",
    "Pair",
    "TwoPair",
    "ThreeOfAKind",
    "Straight",
    "WheelStraight",
    "BroadwayStraight",
    "Flush",
    "FullHouse",
    "FourOfAKind",
    "StraightFlush",
    "WheelStraightFlush",
    "RoyalFlush",
    "FBStraight",
    "FBWheelStraight",
    "FBBroadwayStraight",
    "FBThreeOfAKind",
    "FBFlush",
    "FBFullHouse",
    "FBFourOfAKind",
    "FBStraightFlush",
    "FBWheelStraightFlush",
    "FBRoyalFlush",
    "FBFiveAces",
    "FBWild7CardStraightFlush",
    "FBWild7CardWheelStraightFlush",
    "FBWild7CardBroadwayStraightFlush",
    "FBRoyalFlushPlusRoyalMatch",
    "FBNatural7CardStraightFlush",
    "FBNatural7CardWheelStraightFlush",
    "FBNatural7CardBroadwayStraightFlush",
};

// Indexed by the value of AceHighBonusType, so the order here must follow that enumeration.
constexpr std::array<std::string_view, 4> AceHighNames = {"PlayerAndDealer", "DealerJoker",
                                                          "DealerNoJoker", "None"};

// Suits take no part, so two cards of equal rank are neither one higher and a stable sort leaves
// them in the order they came.
bool RankHigher(const Card* a, const Card* b) {
    return a->Type() > b->Type();
}

}  // namespace

// Puts the highest rank first, with the joker (15) ahead of an ace (14). The caller's own list is
// reordered, but the shared cards are not changed.
void CardCombination::SortHand(CardList& hand) {
    // Insertion sort for hands: stable and free of the buffer std::stable_sort allocates.
    if (hand.size() > 16) {
        // Insertion sort takes quadratic time, so longer lists such as a whole deck go to the
        // library sort. Both paths are stable and give the same order.
        std::stable_sort(hand.begin(), hand.end(), [](const CardPtr& a, const CardPtr& b) {
            return RankHigher(a.get(), b.get());
        });
        return;
    }
    // Starting at 1 leaves an empty list or a single card untouched.
    for (std::size_t i = 1; i < hand.size(); ++i) {
        // Moving the pointer out avoids reference counting but leaves its slot empty, so the
        // comparisons below must use card and not hand[i].
        CardPtr card = std::move(hand[i]);
        std::size_t j = i;
        // The strict comparison stops at an equal rank, which keeps the sort stable. Ranks 9, 14,
        // 9, 15 become 14, 9, 9, 15 after the second card, stay so for the third, and end as 15,
        // 14, 9, 9.
        for (; j > 0 && RankHigher(card.get(), hand[j - 1].get()); --j) {
            hand[j] = std::move(hand[j - 1]);
        }
        hand[j] = std::move(card);
    }
}

// The same order as the list version, but on plain pointers: only the array behind the span is
// rearranged, and the cards must be kept alive by someone else.
void CardCombination::SortHand(std::span<const Card*> hand) {
    // Insertion sort: stable, and the quickest for hands of seven cards.
    for (std::size_t i = 1; i < hand.size(); ++i) {
        const Card* card = hand[i];
        std::size_t j = i;
        for (; j > 0 && RankHigher(card, hand[j - 1]); --j) hand[j] = hand[j - 1];
        hand[j] = card;
    }
}

// The HandPointers object is a temporary that lasts until the delegated constructor returns, so
// its view must not be used after that.
CardCombination::HandResultCollection::HandResultCollection(const CardList& hand)
    : HandResultCollection(HandPointers(hand).View()) {}

// Sorting comes first because the evaluators expect cards by falling rank. Both of the caller's
// lists stay sorted afterwards, and the returned data is built from them in that order.
CardCombinationData CardCombination::Check(CardList& lowHand, CardList& highHand) {
    SortHand(lowHand);
    SortHand(highHand);
    const Type lowType = GetLowHandType(HandResultCollection(lowHand));
    const Type highType = GetHighHandType(HandResultCollection(highHand));
    return GetCombinationData(lowType, highType, lowHand, highHand);
}

CardCombinationData CardCombination::GetCombinationData(Type lowHandType, Type highHandType,
                                                        const CardList& lowHand,
                                                        const CardList& highHand) {
    return CardCombinationData(lowHandType, highHandType, lowHand, highHand);
}

// A low hand is either a pair or a high card here; straights and flushes are not asked about.
CardCombination::Type CardCombination::GetLowHandType(const HandResultCollection& c) {
    return IsPair(c) ? Type::Pair : GetHighCardType(c);
}

// The first test that holds wins, so the order is the ranking. One hand can satisfy several: ace
// to ten in one suit is also a flush and a straight, yet it must come out as RoyalFlush. Tests
// that read the same result, such as the three straights, exclude each other, so their order among
// themselves does not matter.
CardCombination::Type CardCombination::GetHighHandType(const HandResultCollection& c) {
    // Five aces stand above the royal flush, and this is the one type with the FB prefix that this
    // method returns.
    if (IsFiveAces(c)) return Type::FBFiveAces;
    if (IsRoyalFlush(c)) return Type::RoyalFlush;
    if (IsWheelStraightFlush(c)) return Type::WheelStraightFlush;
    if (IsStraightFlush(c)) return Type::StraightFlush;
    if (IsFourOfAKind(c)) return Type::FourOfAKind;
    if (IsFullHouse(c)) return Type::FullHouse;
    if (IsFlush(c)) return Type::Flush;
    if (IsBroadwayStraight(c)) return Type::BroadwayStraight;
    if (IsWheelStraight(c)) return Type::WheelStraight;
    if (IsStraight(c)) return Type::Straight;
    if (IsThreeOfAKind(c)) return Type::ThreeOfAKind;
    if (IsTwoPair(c)) return Type::TwoPair;
    if (IsPair(c)) return Type::Pair;
    return GetHighCardType(c);
}

// Runs two evaluators instead of filling a whole collection, which saves work when many splits are
// tried. The cards must already be sorted, and the answer has to agree with the collection
// overload for two cards.
CardCombination::Type CardCombination::GetLowHandType(HandView sortedLowHand) {
    // Only the groups and the high card can matter for two cards.
    if (TypeDuplicateEvaluator(sortedLowHand).type == Type::Pair) return Type::Pair;
    return HighCardEvaluator(sortedLowHand).type;
}

// Expects sorted cards as well, but fills the whole collection, since five cards can form any of
// the types tested.
CardCombination::Type CardCombination::GetHighHandType(HandView sortedHighHand) {
    return GetHighHandType(HandResultCollection(sortedHighHand));
}

bool CardCombination::IsFiveAces(const HandResultCollection& c) {
    return c.duplicateResult.type == Type::FBFiveAces;
}
bool CardCombination::IsFourOfAKind(const HandResultCollection& c) {
    return c.duplicateResult.type == Type::FourOfAKind;
}
bool CardCombination::IsFullHouse(const HandResultCollection& c) {
    return c.duplicateResult.type == Type::FullHouse;
}
bool CardCombination::IsThreeOfAKind(const HandResultCollection& c) {
    return c.duplicateResult.type == Type::ThreeOfAKind;
}
bool CardCombination::IsTwoPair(const HandResultCollection& c) {
    return c.duplicateResult.type == Type::TwoPair;
}
// True for exactly one pair as the best group: duplicateResult holds a single type, so two pairs,
// three of a kind or a full house answer false here.
bool CardCombination::IsPair(const HandResultCollection& c) {
    return c.duplicateResult.type == Type::Pair;
}
bool CardCombination::IsRoyalFlush(const HandResultCollection& c) {
    return c.straightFlushResult.type == Type::RoyalFlush;
}
bool CardCombination::IsWheelStraightFlush(const HandResultCollection& c) {
    return c.straightFlushResult.type == Type::WheelStraightFlush;
}
// The royal and the wheel straight flush have types of their own and answer false here. A caller
// that wants any straight flush has to ask all three tests.
bool CardCombination::IsStraightFlush(const HandResultCollection& c) {
    return c.straightFlushResult.type == Type::StraightFlush;
}
bool CardCombination::IsFlush(const HandResultCollection& c) {
    return c.flushResult.type == Type::Flush;
}
bool CardCombination::IsBroadwayStraight(const HandResultCollection& c) {
    return c.straightResult.type == Type::BroadwayStraight;
}
bool CardCombination::IsWheelStraight(const HandResultCollection& c) {
    return c.straightResult.type == Type::WheelStraight;
}
// Likewise false for the broadway and the wheel straight.
bool CardCombination::IsStraight(const HandResultCollection& c) {
    return c.straightResult.type == Type::Straight;
}

namespace {

// An absent result counts as no match, and has_value is checked before the type is read.
bool SevenCardTypeIs(const std::optional<CardCombination::HandResult>& result, Type type) {
    return result.has_value() && result->type == type;
}

}  // namespace

// This test and the five after it read the same optional result, so at most one of the six can
// hold for a hand.
bool CardCombination::IsNatural7CardStraightFlush(const HandResultCollection& c) {
    return SevenCardTypeIs(c.straightFlush7CardResult, Type::FBNatural7CardStraightFlush);
}
bool CardCombination::IsNatural7CardWheelStraightFlush(const HandResultCollection& c) {
    return SevenCardTypeIs(c.straightFlush7CardResult, Type::FBNatural7CardWheelStraightFlush);
}
bool CardCombination::IsNatural7CardBroadwayStraightFlush(const HandResultCollection& c) {
    return SevenCardTypeIs(c.straightFlush7CardResult, Type::FBNatural7CardBroadwayStraightFlush);
}
bool CardCombination::IsWild7CardStraightFlush(const HandResultCollection& c) {
    return SevenCardTypeIs(c.straightFlush7CardResult, Type::FBWild7CardStraightFlush);
}
bool CardCombination::IsWild7CardWheelStraightFlush(const HandResultCollection& c) {
    return SevenCardTypeIs(c.straightFlush7CardResult, Type::FBWild7CardWheelStraightFlush);
}
bool CardCombination::IsWild7CardBroadwayStraightFlush(const HandResultCollection& c) {
    return SevenCardTypeIs(c.straightFlush7CardResult, Type::FBWild7CardBroadwayStraightFlush);
}
// Read from a result of its own, so it is decided independently of the six tests above.
bool CardCombination::IsRoyalFlushPlusRoyalMatch(const HandResultCollection& c) {
    return SevenCardTypeIs(c.royalFlushPlusRoyalMatchResult, Type::FBRoyalFlushPlusRoyalMatch);
}
CardCombination::Type CardCombination::GetHighCardType(const HandResultCollection& c) {
    return c.highCardResult.type;
}

// The check keeps a number cast from outside the enumeration from indexing past the table.
// TypeCount itself is already out of range, while 14 gives "Pair".
std::string_view CardCombination::TypeName(Type type) {
    const auto value = static_cast<std::int32_t>(type);
    if (value < 0 || value >= TypeCount) return "Unknown";
    return CombinationTypeNames[static_cast<std::size_t>(value)];
}

// The upper bound comes from the table's own size, so it follows when a name is added.
std::string_view CardCombination::AceHighBonusTypeName(AceHighBonusType aceHighCase) {
    const auto value = static_cast<std::int32_t>(aceHighCase);
    if (value < 0 || value >= static_cast<std::int32_t>(AceHighNames.size())) return "Unknown";
    return AceHighNames[static_cast<std::size_t>(value)];
}

}  // namespace paigow::cards
