/*
 * Checks how the side bets classify and pay. A hand in card notation is parsed by Hand and
 * classified by CheckFortuneBonus, which returns a category and the ids of the cards that make it;
 * Notation turns those ids back into text for comparison with the table. The multiplier is then
 * looked up from the category alone. Smaller tests cover the lookup for variants and unpaid
 * classes, the ace-high bonus and the minimum play bet.
 */
#include <gtest/gtest.h>

#include <string>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/CardNotation.h"
#include "cards/RuleHandler.h"

namespace paigow::cards {
namespace {

using Type = CardCombination::Type;
using AceHighBonusType = CardCombination::AceHighBonusType;

// A bad text records a failure and yields an empty list. EXPECT is used because the fatal ASSERT
// macros cannot be used in a function that returns a value.
CardList Hand(const std::string& text) {
    std::string error;
    auto cards = CardNotation::ParseHand(text, error);
    EXPECT_TRUE(cards.has_value()) << text << ": " << error;
    return cards.value_or(CardList{});
}

// The ids of a finding in list order, written in card notation.
std::string Notation(const CardList& hand, const GlobalIdList& ids) {
    std::string out;
    for (std::int32_t id : ids) {
        if (!out.empty()) out += ' ';
        // Tracks whether the id belongs to any card of the hand, so a stray id is shown instead of
        // silently dropped.
        bool found = false;
        for (const CardPtr& card : hand) {
            if (card->GlobalId() != id) continue;
            out += CardNotation::Format(*card);
            found = true;
        }
        // An id that is not in the hand appears as a question mark and its number, for example
        // "?7", which cannot match any expected notation.
        if (!found) out += "?" + std::to_string(id);
    }
    return out;
}

// One row of the side bet table. The ids text is empty when no category pays, as for a pair that
// falls to its high card.
struct FortuneBonusCase {
    const char* hand;
    Type category;
    int multiplier;
    const char* ids;  // the cards that make the category, in list order
};

// Rows run from the highest multiplier to the lowest. The expected ids also fix the order of the
// finding: the joker closes a straight or flush but leads five aces, a full house or a royal
// match, and a wheel starts with its ace and then climbs. Kd and Qh beside a spade royal raise it
// to 2000, whereas Ah and Kd leave it at 150.
const FortuneBonusCase FortuneBonusCases[] = {
    {"Kh Qh Jh Th 9h 8h 7h", Type::FBNatural7CardStraightFlush, 8000, "Kh Qh Jh Th 9h 8h 7h"},
    {"Ah 2h 3h 4h 5h 6h 7h", Type::FBNatural7CardWheelStraightFlush, 8000, "Ah 2h 3h 4h 5h 6h 7h"},
    {"8h 9h Th Jh Qh Kh Ah", Type::FBNatural7CardBroadwayStraightFlush, 8000,
     "Ah Kh Qh Jh Th 9h 8h"},
    {"As Ks Qs Js Ts Qh Kd", Type::FBRoyalFlushPlusRoyalMatch, 2000, "As Ks Kd Qs Qh Js Ts"},
    // The joker stands for the ten; the extra king and queen may be of any suit.
    {"As Ks Qs Js X Qh Kd", Type::FBRoyalFlushPlusRoyalMatch, 2000, "X As Ks Kd Qs Qh Js"},
    {"X Qh Jh Th 9h 8h 7h", Type::FBWild7CardStraightFlush, 1000, "Qh Jh Th 9h 8h 7h X"},
    {"X Ah 2h 3h 4h 6h 7h", Type::FBWild7CardWheelStraightFlush, 1000, "Ah 2h 3h 4h 6h 7h X"},
    {"X Ah Kh Qh Jh 9h 8h", Type::FBWild7CardBroadwayStraightFlush, 1000, "Ah Kh Qh Jh 9h 8h X"},
    {"Ah Ad Ac As X 2c 3d", Type::FBFiveAces, 400, "X Ah Ad Ac As"},
    {"As Ks Qs Js Ts Ah Kd", Type::FBRoyalFlush, 150, "As Ks Qs Js Ts"},
    {"As 2s 3s 4s 5s Kd Qc", Type::FBWheelStraightFlush, 50, "As 2s 3s 4s 5s"},
    {"9s 8s 7s 6s 5s Kd Qc", Type::FBStraightFlush, 50, "9s 8s 7s 6s 5s"},
    {"X 9s 8s 7s 5s Kd Qc", Type::FBStraightFlush, 50, "9s 8s 7s 5s X"},
    {"7h 7d 7c 7s Kd Qc 2s", Type::FBFourOfAKind, 25, "7h 7d 7c 7s"},
    {"X Ah Ad Kh Kd 9s 5h", Type::FBFullHouse, 5, "X Ah Ad Kh Kd"},
    // A full house beats the flush the joker also makes.
    {"X Ah Ad 9h 9d 5h 2h", Type::FBFullHouse, 5, "X Ah Ad 9h 9d"},
    // Two threes of a kind are a full house: the higher three over two of the lower three.
    {"5h 5d 5c 9h 9s 9d Kc", Type::FBFullHouse, 5, "9h 9s 9d 5h 5d"},
    {"X Ah Ad Kc Kd Ks 2h", Type::FBFullHouse, 5, "X Ah Ad Kc Kd"},
    {"2h 3h 5h 9h Jh Kd Ad", Type::FBFlush, 4, "Jh 9h 5h 3h 2h"},
    {"X Ah Ad Kh 9h 5h 2c", Type::FBFlush, 4, "Ah Kh 9h 5h X"},
    {"Qh Qd Qc 9s 5h 3d 2c", Type::FBThreeOfAKind, 3, "Qh Qd Qc"},
    {"Ah Kd Qs Jc Th 2d 3s", Type::FBBroadwayStraight, 2, "Ah Kd Qs Jc Th"},
    {"Ah 2d 3s 4c 5h 9d Js", Type::FBWheelStraight, 2, "Ah 2d 3s 4c 5h"},
    {"9h 8d 7s 6c 5h Kd 2s", Type::FBStraight, 2, "9h 8d 7s 6c 5h"},
    // Pairs pay nothing: the hand falls to its high card.
    {"Kh Kd 9s 9c 5h 3d 2c", Type::KingHigh, 0, ""},
    {"X Kd 9s 7c 5h 3d 2c", Type::AceHigh, 0, ""},
    {"Jh Jd 9s 7c 5h 3d 2c", Type::JackHigh, 0, ""},
};

TEST(FortuneBonus, ClassifiesEachCategoryInPriorityOrder) {
    for (const FortuneBonusCase& c : FortuneBonusCases) {
        CardList hand = Hand(c.hand);
        // Keeps the cards as parsed, so the ids can be resolved whatever the call does to hand.
        const CardList given = hand;
        const auto [category, ids] = CardCombination::CheckFortuneBonus(hand);
        // Compares the names of the classes, so a failure prints readable text instead of enum
        // numbers.
        EXPECT_EQ(CardCombination::TypeName(category), CardCombination::TypeName(c.category))
            << c.hand;
        EXPECT_EQ(CardCombinationData::GetFortuneBonusMultiplier(category), c.multiplier) << c.hand;
        EXPECT_EQ(Notation(given, ids), c.ids) << c.hand;
    }
}

TEST(FortuneBonus, LeavesTheGroupEvaluatorsTwoThreesAsTheLowerThree) {
    // The house way reads the lower three; only the side bet counts the hand as a full house.
    CardList hand = Hand("5h 5d 5c 9h 9s 9d Kc");
    // The group evaluator is called on a sorted hand, so the sort has to come first.
    CardCombination::SortHand(hand);
    const HandResult groups = CardCombination::TypeDuplicateEvaluator(hand);
    // The same seven cards are a full house of nines over fives in FortuneBonusCases. Changing
    // this evaluator to prefer the nines would therefore alter more than the side bet.
    EXPECT_EQ(groups.type, Type::ThreeOfAKind);
    EXPECT_EQ(Notation(hand, groups.firstGlobalIDs), "5h 5d 5c");
}

// A variant pays what its plain class pays: a wheel straight flush gets 50, like any other
// FBStraightFlush. Classes without a payout return 0, so the result can be used as a factor
// without a separate test.
TEST(FortuneBonusMultiplier, NormalisesVariantsAndPaysNothingWithoutAnEntry) {
    const std::pair<Type, int> cases[] = {
        {Type::FBNatural7CardWheelStraightFlush, 8000},
        {Type::FBNatural7CardBroadwayStraightFlush, 8000},
        {Type::FBWild7CardWheelStraightFlush, 1000},
        {Type::FBWild7CardBroadwayStraightFlush, 1000},
        {Type::FBWheelStraightFlush, 50},
        {Type::FBWheelStraight, 2},
        {Type::FBBroadwayStraight, 2},
        {Type::AceHigh, 0},
        {Type::TwoHigh, 0},
        {Type::Pair, 0},
    };
    for (const auto& [type, multiplier] : cases) {
        EXPECT_EQ(CardCombinationData::GetFortuneBonusMultiplier(type), multiplier)
            << CardCombination::TypeName(type);
    }
}

// The case where both sides hold ace high has a single rate, with no split by joker; only the
// dealer-only cases distinguish it.
TEST(AceHighBonusMultiplier, PaysEachCase) {
    EXPECT_EQ(CardCombinationData::GetAceHighBonusMultiplier(AceHighBonusType::PlayerAndDealer),
              40);
    EXPECT_EQ(CardCombinationData::GetAceHighBonusMultiplier(AceHighBonusType::DealerJoker), 15);
    EXPECT_EQ(CardCombinationData::GetAceHighBonusMultiplier(AceHighBonusType::DealerNoJoker), 5);
    EXPECT_EQ(CardCombinationData::GetAceHighBonusMultiplier(AceHighBonusType::None), 0);
}

// Exact comparison of a floating-point value works here because 1.0 has an exact binary form.
TEST(RuleHandler, MinimumPlayBetIsOneChip) {
    EXPECT_EQ(RuleHandler::GetMinimumPlayBet(), 1.0);
}

}  // namespace
}  // namespace paigow::cards
