/*
 * Pins down what a set low and high hand turn into: the foul verdict and the names of both
 * classes. Five of the six tests walk a table of cases, either passing two parsed hands to
 * CardCombination::Check or asking CardCombinationData's static functions about a class directly.
 * The remaining test builds the record by hand to separate the verdict from the classifying. The
 * names depend on normalising, which folds wheel and broadway variants into their plain class.
 */
#include <gtest/gtest.h>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/TestHands.h"

namespace paigow::cards {
namespace {

using test::Hand;
using Type = CardCombination::Type;
using AceHighBonusType = CardCombination::AceHighBonusType;

// The classes are compared first, and pair ranks only when both hands are pairs. Ah Kd under Ks Jc
// is ace high over king high, so it fouls; queens under jacks foul too, while queens under queens
// pass because equal ranks are allowed.
TEST(FoulTest, HighHandMustNotRankBelowTheLowHand) {
    struct Case {
        const char* low;
        const char* high;
        bool foul;
    };
    const Case cases[] = {
        {"Ah Kd", "Qs Qh 9c 9d 5s", false},
        {"Qh Qd", "Js Jh 9c 7d 5s", true},
        {"Qh Qd", "Qs Qc 9c 7d 5s", false},
        // The pair is found wherever it sits in the high hand.
        {"Qh Qd", "As Kd Jc Jh 5s", true},
        {"Kh Kd", "X As 9c 7d 5s", false},  // the joker makes the pair aces
        {"X Ah", "Ks Kc 9c 7d 5s", true},   // and a low pair of aces beats high kings
        {"5h 5d", "Ks Jc 9c 7d 3s", true},
        {"Kh Qd", "Ks Jc 9c 5d 3s", false},  // classes only: the queen is never compared
        {"Ah Kd", "Ac Qc 9c 5d 3s", false},
        {"X Kd", "Ac Qc 9c 5d 3s", false},
        {"9h 8d", "Ks Jc 7c 5d 3s", false},
        {"Ah Kd", "Ks Jc 9c 5d 3s", true},
        {"2h 2d", "Ks Qc Jc Td 9s", false},
    };
    for (const Case& c : cases) {
        // Both lists are parsed anew for each case, so whatever Check does to them cannot reach
        // the next case.
        CardList low = Hand(c.low);
        CardList high = Hand(c.high);
        const CardCombinationData data = CardCombination::Check(low, high);
        EXPECT_EQ(data.IsFoul(), c.foul) << c.low << " / " << c.high;
        // The verdict is exposed as a method and as a field, and both must give the same answer.
        EXPECT_EQ(data.isFoul, c.foul);
    }
}

// The constructor receives the classes as arguments, so a test can pair a class with cards that do
// not form it. That reaches states a table of real hands would not produce.
TEST(FoulTest, TheRecordTrustsTheClassesItIsGiven) {
    // Built directly: a pair low over a two-pair high is fine, a pair over a high card is not.
    EXPECT_FALSE(
        CardCombinationData(Type::Pair, Type::TwoPair, Hand("Ah Ad"), Hand("Ks Kc 2c 2d 5s"))
            .IsFoul());
    EXPECT_TRUE(
        CardCombinationData(Type::Pair, Type::KingHigh, Hand("Ah Ad"), Hand("Ks Qc 9c 7d 5s"))
            .IsFoul());
    // Two pair classes over hands without a pair in the high hand: no pair rank to compare.
    EXPECT_FALSE(CardCombinationData(Type::Pair, Type::Pair, Hand("Ah Ad"), Hand("Ks Qc 9c 7d 5s"))
                     .IsFoul());
    // With no cards at all there is no pair rank on either side, and the verdict must still come
    // back as not foul.
    EXPECT_FALSE(CardCombinationData(Type::Pair, Type::Pair, {}, {}).IsFoul());
}

// Each row gives the name expected for either half. Rows need not be dealable: 2d sits in both
// halves of the straight flush row, so the table relies on Check accepting a card that appears
// twice.
TEST(SetHandNamesTest, NamesFollowTheNormalisedClasses) {
    struct Case {
        const char* low;
        const char* high;
        const char* lowName;
        const char* highName;
    };
    const Case cases[] = {
        {"Ah Kd", "Qs Qh 9c 9d 5s", "Ace High", "Two Pairs"},
        {"9h 9d", "Ks Qh Jd Tc X", "Pair", "Straight"},
        {"Kh 2d", "5h 4d 3c 2s As", "King High", "Straight"},
        {"Kh 2d", "5d 4d 3d 2d Ad", "King High", "Straight Flush"},
        {"Kh 2d", "As Ks Qs Js Ts", "King High", "Royal Flush"},
        {"Kh 2d", "As Ah Ad Ac X", "King High", "Five Aces"},
        {"Kh 2d", "Kd Kc 7s 7d 7h", "King High", "Full House"},
        {"3h 2d", "Ks Jc 9c 5d 4s", "Three High", "King High"},
    };
    for (const Case& c : cases) {
        CardList low = Hand(c.low);
        CardList high = Hand(c.high);
        const CardCombinationData data = CardCombination::Check(low, high);
        EXPECT_EQ(data.lowHandName, c.lowName) << c.low;
        EXPECT_EQ(data.highHandName, c.highName) << c.high;
        // The combined name puts the low hand first, as in "Pair + Straight" for nines under a
        // king-high straight completed by the joker.
        EXPECT_EQ(data.Name(), std::string(c.lowName) + " + " + c.highName);
    }
}

// Ten rows fold a wheel or broadway variant into its plain class; the last four must come back
// unchanged. Royal flushes are among those four, so they keep their own name instead of becoming
// straight flushes.
TEST(SetHandNamesTest, NormaliserMapsOnlyTheVariants) {
    struct Case {
        Type input;
        Type output;
    };
    const Case cases[] = {
        {Type::WheelStraight, Type::Straight},
        {Type::BroadwayStraight, Type::Straight},
        {Type::WheelStraightFlush, Type::StraightFlush},
        {Type::FBWheelStraight, Type::FBStraight},
        {Type::FBBroadwayStraight, Type::FBStraight},
        {Type::FBWheelStraightFlush, Type::FBStraightFlush},
        {Type::FBWild7CardWheelStraightFlush, Type::FBWild7CardStraightFlush},
        {Type::FBWild7CardBroadwayStraightFlush, Type::FBWild7CardStraightFlush},
        {Type::FBNatural7CardWheelStraightFlush, Type::FBNatural7CardStraightFlush},
        {Type::FBNatural7CardBroadwayStraightFlush, Type::FBNatural7CardStraightFlush},
        {Type::RoyalFlush, Type::RoyalFlush},
        {Type::FBRoyalFlush, Type::FBRoyalFlush},
        {Type::Straight, Type::Straight},
        {Type::AceHigh, Type::AceHigh},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardCombinationData::CombiTypeNormalizer(c.input), c.output)
            << CardCombination::TypeName(c.input);
    }
    // Every class has a name once normalised; the ten variants have none of their own.
    int withoutOwnName = 0;
    // Walks every value below TypeCount, so a class added to the enum without a name fails here.
    for (int value = 0; value < CardCombination::TypeCount; ++value) {
        const auto type = static_cast<Type>(value);
        EXPECT_FALSE(CardCombinationData::GetCombinationName(type).empty())
            << CardCombination::TypeName(type);
        // Names() is indexed by the raw class value, without normalising. A variant therefore
        // shows an empty entry here although GetCombinationName above finds a name for it.
        if (CardCombinationData::Names()[static_cast<std::size_t>(value)].empty()) ++withoutOwnName;
    }
    // Matches the ten variant rows in the table above; a new variant without its own name has to
    // raise this count.
    EXPECT_EQ(withoutOwnName, 10);
}

// In these rows the full name differs from the short one only for the seven-card straight flushes
// and the royal match, where abbreviations are spelled out in capitals.
TEST(SetHandNamesTest, ShortAndFullNames) {
    struct Case {
        Type type;
        const char* name;
        const char* fullName;
    };
    const Case cases[] = {
        {Type::FBNatural7CardWheelStraightFlush, "Natural 7-Card S/F",
         "NATURAL 7-CARD STRAIGHT FLUSH"},
        {Type::FBNatural7CardStraightFlush, "Natural 7-Card S/F", "NATURAL 7-CARD STRAIGHT FLUSH"},
        {Type::FBWild7CardBroadwayStraightFlush, "Wild 7-Card S/F", "WILD 7-CARD STRAIGHT FLUSH"},
        {Type::FBRoyalFlushPlusRoyalMatch, "Royal Flush + R/M", "ROYAL FLUSH + ROYAL MATCH"},
        {Type::FBFlush, "Flush", "Flush"},
        {Type::FBBroadwayStraight, "Straight", "Straight"},
        {Type::FBFiveAces, "Five Aces", "Five Aces"},
        {Type::TwoPair, "Two Pairs", "Two Pairs"},
        {Type::None, "None", "None"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardCombinationData::GetCombinationName(c.type), c.name);
        EXPECT_EQ(CardCombinationData::GetFullCombinationName(c.type), c.fullName);
    }
    // The loop over TypeCount demands a name for every value below it, so 44 can be nameless only
    // while TypeCount is at most 44. Growing the enum past that means choosing another value here.
    EXPECT_TRUE(CardCombinationData::GetCombinationName(static_cast<Type>(44)).empty());
    // A negative value has to be turned away before it serves as an index.
    EXPECT_TRUE(CardCombinationData::GetCombinationName(static_cast<Type>(-1)).empty());
}

// The None case yields empty strings, unlike Type::None, whose name is the word "None".
TEST(SetHandNamesTest, AceHighBonusNames) {
    struct Case {
        AceHighBonusType aceHighCase;
        const char* name;
        const char* fullName;
    };
    const Case cases[] = {
        {AceHighBonusType::PlayerAndDealer, "Dealer and Player Ace-High",
         "Dealer and Player Ace-High"},
        {AceHighBonusType::DealerJoker, "Dealer Ace-High w/ Joker", "Dealer Ace-High With Joker"},
        {AceHighBonusType::DealerNoJoker, "Dealer Ace-High No Joker",
         "Dealer Ace-High Without Joker"},
        {AceHighBonusType::None, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardCombinationData::GetAceHighCombinationName(c.aceHighCase), c.name);
        EXPECT_EQ(CardCombinationData::GetFullAceHighCombinationName(c.aceHighCase), c.fullName);
    }
}

}  // namespace
}  // namespace paigow::cards
