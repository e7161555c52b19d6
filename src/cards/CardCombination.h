#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "cards/Card.h"
#include "cards/GlobalIdList.h"
#include "cards/HandPointers.h"

namespace paigow::cards {

class CardCombinationData;

// The hand evaluator. Independent evaluators each look for one kind of combination and
// report the category and the GlobalIds of the cards that make it; the collection runs them
// all over one hand and Check turns the findings for a set hand into a CardCombinationData.
//
// The joker is a partial wild card: an ace for groups and the high card, and one missing card
// of a straight, flush or straight flush. Each evaluator applies that rule by itself.
//
// Every evaluator expects the hand sorted by rank value from high to low (SortHand), so a
// joker is the first card, and takes the first card as the joker whenever it uses it. No hand
// holds more than seven cards (GlobalIdList::Capacity).
class CardCombination {
public:
    // 0..25 classify set hands, 26..43 are the Fortune Bonus categories of seven cards. A
    // larger value is a stronger hand within each group; FBFiveAces also classifies a set high
    // hand, above a royal flush.
    enum class Type : std::int32_t {
        None = 0,
        TwoHigh = 1,
        ThreeHigh = 2,
        FourHigh = 3,
        FiveHigh = 4,
        SixHigh = 5,
        SevenHigh = 6,
        EightHigh = 7,
        NineHigh = 8,
        TenHigh = 9,
        JackHigh = 10,
        QueenHigh = 11,
        KingHigh = 12,
        AceHigh = 13,
        Pair = 14,
        TwoPair = 15,
        ThreeOfAKind = 16,
        Straight = 17,
        WheelStraight = 18,
        BroadwayStraight = 19,
        Flush = 20,
        FullHouse = 21,
        FourOfAKind = 22,
        StraightFlush = 23,
        WheelStraightFlush = 24,
        RoyalFlush = 25,
        FBStraight = 26,
        FBWheelStraight = 27,
        FBBroadwayStraight = 28,
        FBThreeOfAKind = 29,
        FBFlush = 30,
        FBFullHouse = 31,
        FBFourOfAKind = 32,
        FBStraightFlush = 33,
        FBWheelStraightFlush = 34,
        FBRoyalFlush = 35,
        FBFiveAces = 36,
        FBWild7CardStraightFlush = 37,
        FBWild7CardWheelStraightFlush = 38,
        FBWild7CardBroadwayStraightFlush = 39,
        FBRoyalFlushPlusRoyalMatch = 40,
        FBNatural7CardStraightFlush = 41,
        FBNatural7CardWheelStraightFlush = 42,
        FBNatural7CardBroadwayStraightFlush = 43,
    };
    static constexpr std::int32_t TypeCount = 44;

    // The cases of the Ace-High Bonus.
    enum class AceHighBonusType : std::int32_t {
        PlayerAndDealer = 0,
        DealerJoker = 1,
        DealerNoJoker = 2,
        None = 3,
    };

    // One evaluator's finding: the category and the cards that make it. The second group is
    // the pair of a full house or the lower pair of two pairs.
    struct HandResult {
        Type type = Type::None;
        GlobalIdList firstGlobalIDs;
        GlobalIdList secondGlobalIDs;

        HandResult() = default;
        HandResult(Type resultType, GlobalIdList gIDs) : type(resultType), firstGlobalIDs(gIDs) {}
        HandResult(Type resultType, GlobalIdList gIDs1, GlobalIdList gIDs2)
            : type(resultType), firstGlobalIDs(gIDs1), secondGlobalIDs(gIDs2) {}

        bool FirstSetContaintsCardGID(std::int32_t cardGID) const {
            return firstGlobalIDs.Contains(cardGID);
        }
        bool ContainsCardGID(std::int32_t cardGID) const {
            return firstGlobalIDs.Contains(cardGID) || secondGlobalIDs.Contains(cardGID);
        }
    };

    // Every evaluator's finding for one sorted hand. The two seven-card evaluators run only on
    // hands of exactly seven cards.
    struct HandResultCollection {
        std::optional<HandResult> straightFlush7CardResult;
        std::optional<HandResult> royalFlushPlusRoyalMatchResult;
        HandResult straightFlushResult;
        HandResult flushResult;
        HandResult straightResult;
        HandResult duplicateResult;
        HandResult highCardResult;

        explicit HandResultCollection(HandView hand);
        explicit HandResultCollection(const CardList& hand);
    };

    // Sorts by rank value from high to low, stably (the joker first, equal ranks keep their
    // order). Check, CheckFortuneBonus and the house way sort their input with it.
    static void SortHand(CardList& hand);
    static void SortHand(std::span<const Card*> hand);

    // Classifies a set hand. Both lists are sorted in place and kept by the result.
    static CardCombinationData Check(CardList& lowHand, CardList& highHand);
    static CardCombinationData GetCombinationData(Type lowHandType, Type highHandType,
                                                  const CardList& lowHand,
                                                  const CardList& highHand);
    // The classes Check gives, without building the record; the hands must be sorted.
    static Type GetLowHandType(HandView sortedLowHand);
    static Type GetHighHandType(HandView sortedHighHand);
    static Type GetLowHandType(const HandResultCollection& lowCollection);
    static Type GetHighHandType(const HandResultCollection& highCollection);

    // The evaluators.
    static HandResult TypeDuplicateEvaluator(HandView hand);
    static HandResult TypeDuplicateEvaluator(const CardList& hand);
    static HandResult HighCardEvaluator(HandView hand);
    static HandResult HighCardEvaluator(const CardList& hand);
    static HandResult FlushComparer(HandView hand, CardSuit mostCommonSuit, bool hasJoker);
    static HandResult StraightComparer(HandView hand, bool hasJoker);
    static HandResult StraightFlushComparer(HandView hand, CardSuit mostCommonSuit, bool hasJoker);
    static HandResult StraightFlush7CardComparer(HandView hand, CardSuit mostCommonSuit,
                                                 bool hasJoker);
    static HandResult RoyalFlushPlusRoyalMatchComparer(HandView hand, CardSuit mostCommonSuit,
                                                       bool hasJoker);
    static CardSuit GetMostCommonSuits(HandView hand);
    static CardSuit GetMostCommonSuits(const CardList& hand);
    static bool HasJoker(HandView hand);

    // The joker counts as an ace wherever ranks of groups or single cards are compared.
    static constexpr CardType CardTypeNormalizer(CardType type) {
        return type == CardType::Joker ? CardType::Ace : type;
    }
    // Rank -> high-card class; the joker is an ace.
    static constexpr Type SingleCardsDict(CardType type) {
        const auto rank = static_cast<std::int32_t>(CardTypeNormalizer(type));
        return static_cast<Type>(rank - 1);
    }

    // Predicates over a collection.
    static bool IsFiveAces(const HandResultCollection& c);
    static bool IsFourOfAKind(const HandResultCollection& c);
    static bool IsFullHouse(const HandResultCollection& c);
    static bool IsThreeOfAKind(const HandResultCollection& c);
    static bool IsTwoPair(const HandResultCollection& c);
    static bool IsPair(const HandResultCollection& c);
    static bool IsRoyalFlush(const HandResultCollection& c);
    static bool IsWheelStraightFlush(const HandResultCollection& c);
    static bool IsStraightFlush(const HandResultCollection& c);
    static bool IsFlush(const HandResultCollection& c);
    static bool IsBroadwayStraight(const HandResultCollection& c);
    static bool IsWheelStraight(const HandResultCollection& c);
    static bool IsStraight(const HandResultCollection& c);
    static bool IsNatural7CardStraightFlush(const HandResultCollection& c);
    static bool IsNatural7CardWheelStraightFlush(const HandResultCollection& c);
    static bool IsNatural7CardBroadwayStraightFlush(const HandResultCollection& c);
    static bool IsWild7CardStraightFlush(const HandResultCollection& c);
    static bool IsWild7CardWheelStraightFlush(const HandResultCollection& c);
    static bool IsWild7CardBroadwayStraightFlush(const HandResultCollection& c);
    static bool IsRoyalFlushPlusRoyalMatch(const HandResultCollection& c);
    static Type GetHighCardType(const HandResultCollection& c);

    // The enumeration names ("FBFiveAces", "DealerJoker"); "Unknown" outside the enumeration.
    static std::string_view TypeName(Type type);
    static std::string_view AceHighBonusTypeName(AceHighBonusType aceHighCase);

    // The house way: the GlobalIds of the two cards it sets in the low hand. The hand is sorted
    // in place. Defined with the house way.
    static GlobalIdList HouseWay_GetLowHandCardIndices(CardList& currentHand);
    // The Fortune Bonus category of seven dealt cards and the ids of the cards that make it.
    // The hand is sorted in place. Defined with the side bets.
    static std::pair<Type, GlobalIdList> CheckFortuneBonus(CardList& hand);
};

using HandResult = CardCombination::HandResult;

}  // namespace paigow::cards
