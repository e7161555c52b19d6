/*
 * Compares pairs of set hands and checks who wins the low and the high hand, each on its own, or
 * whether they tie as a copy. The tables write a hand as two low cards, a slash and five high
 * cards, with X for the joker. ExpectCases parses both sides, runs the comparer and names the
 * failing row, and the last test asks directly for the top rank of a straight. In the tables the
 * half that is not under test is usually a copy, so a wrong result points at one rule.
 */
#include <gtest/gtest.h>

#include "rules/SetHandComparer.h"
#include "rules/SettleTestHands.h"

namespace paigow::rules {
namespace {

using test::SetHand;
using Winner = SetHandComparer::Winner;
using Type = cards::CardCombination::Type;

// Turns a result into a word so that a failed check prints "Player" instead of a number. The
// return after the switch covers a value outside the three.
const char* Name(Winner winner) {
    switch (winner) {
        case Winner::Player:
            return "Player";
        case Winner::Dealer:
            return "Dealer";
        case Winner::Copy:
            return "Copy";
    }
    return "?";
}

// Both winners are stated for every row, so a row about one half also guards the other.
struct Case {
    const char* what;
    const char* player;
    const char* dealer;
    Winner low;
    Winner high;
};

void ExpectCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        const SetHandComparer::Result result =
            SetHandComparer::Compare(SetHand(c.player), SetHand(c.dealer));
        // One side is made a std::string so that the texts are compared; two char pointers would
        // be compared by address.
        EXPECT_EQ(Name(result.low), std::string(Name(c.low))) << c.what << " (low hand)";
        EXPECT_EQ(Name(result.high), std::string(Name(c.high))) << c.what << " (high hand)";
    }
}

// The class comes first, so a pair of fives beats ace-king. Within a class the higher card is
// compared before the lower: king-jack loses to king-queen on the second card. The joker beside a
// nine counts as an ace, so it ties ace-nine and beats ace-eight.
TEST(SetHandComparerTest, LowHandsByClassThenCardByCard) {
    // The high hands are exact copies so only the low hands differ.
    ExpectCases({
        {"a low pair beats ace-king", "5h 5d / Ks Qs 9c 7h 2s", "Ah Kd / Kc Qc 9d 7d 2c",
         Winner::Player, Winner::Copy},
        {"king-queen against king-queen is a copy", "Kh Qd / As Js 9c 7h 2s",
         "Ks Qc / Ac Jc 9d 7d 2c", Winner::Copy, Winner::Copy},
        {"the second card decides", "Kh Jd / As Ts 9c 7h 2s", "Ks Qc / Ac Tc 9d 7d 2c",
         Winner::Dealer, Winner::Copy},
        {"the joker is an ace against an ace", "X 9d / Ks Ts 8c 7h 2s", "Ah 9c / Kc Tc 8d 7d 2c",
         Winner::Copy, Winner::Copy},
        {"so the next card decides", "X 9d / Ks Ts 8c 7h 2s", "Ah 8c / Kc Tc 8d 7d 2c",
         Winner::Player, Winner::Copy},
        {"a higher low pair", "Qh Qd / As Ks 9c 7h 2s", "Jh Jd / Ac Kc 9d 7d 2c", Winner::Player,
         Winner::Copy},
    });
}

// The wheel, ace to five, ranks above a king-high straight although its top card is only a five.
// Five aces need the joker and stand above even the royal flush.
TEST(SetHandComparerTest, HighHandsOfDifferentClasses) {
    ExpectCases({
        {"ace-high beats king-high", "2h 3d / As Js 9c 7h 4s", "2s 3c / Kc Jc 9d 7d 4c",
         Winner::Copy, Winner::Player},
        {"a wheel beats a king-high straight", "2h 3d / As 2s 3c 4h 5s", "2c 3s / Kc Qh Jd Td 9c",
         Winner::Copy, Winner::Player},
        {"a flush beats a broadway straight", "2h 3d / Kh Jh 8h 6h 4h", "2s 3c / Ac Kd Qd Jd Tc",
         Winner::Copy, Winner::Player},
        {"five aces beat a royal flush", "2h 3d / X As Ah Ad Ac", "2s 3c / Ks Qs Js Ts 9s",
         Winner::Copy, Winner::Player},
    });
}

// Groups are compared before loose cards, so threes beat twos despite the ace, king and queen
// beside the twos. In two pairs the order is higher pair, lower pair, kicker: kings and fives beat
// kings and fours even against an ace kicker.
TEST(SetHandComparerTest, GroupsByTheirRanksThenKickers) {
    ExpectCases({
        {"a pair of threes beats a pair of twos with better kickers", "4h 5d / 2s 2h Ac Kh Qs",
         "4c 5s / 3c 3d 8d 7d 6c", Winner::Copy, Winner::Dealer},
        {"two pairs: the lower pair decides after the higher", "4h 6d / Kh Kd 5s 5h 2c",
         "4c 6s / Ks Kc 4s 4d Ac", Winner::Copy, Winner::Player},
        {"two pairs: the kicker decides", "2h 3d / Kh Kd 4h 4d 9c", "2s 3c / Ks Kc 4s 4c 8c",
         Winner::Copy, Winner::Player},
        {"a joker kicker is an ace", "2h 3d / 5h 5d X 8c 4s", "2s 3c / 5s 5c Ah 8d 3h",
         Winner::Copy, Winner::Player},
        {"three of a kind by its rank, not its kickers", "6h 7d / 3s 3h 3c Ac Kh",
         "6c 7s / 4s 4h 4d 2d 5c", Winner::Copy, Winner::Dealer},
        {"four of a kind by its rank", "2h 3d / 5s 5h 5c 5d Ac", "2s 3c / 6s 6h 6c 6d 4c",
         Winner::Copy, Winner::Dealer},
        {"four aces made with the joker against four kings", "2h 3d / X As Ah Ad 4c",
         "2s 3c / Ks Kh Kc Kd Qc", Winner::Copy, Winner::Player},
        {"equal pairs and kickers are a copy", "2h 3d / Qh Qd 9c 7h 4s", "2s 3c / Qs Qc 9d 7d 4c",
         Winner::Copy, Winner::Copy},
    });
}

// Only the three of a kind decides in these rows, so twos full of aces lose to kings full of
// queens. A joker with two aces makes three aces, which beat three kings.
TEST(SetHandComparerTest, FullHousesByTheirThreeOfAKind) {
    ExpectCases({
        {"kings full beat twos full of aces", "4h 5d / Kh Kd Ks Qh Qd", "4c 5s / 2h 2d 2s Ah Ad",
         Winner::Copy, Winner::Player},
        {"and the other way round", "4h 5d / 2h 2d 2s Ah Ad", "4c 5s / Kh Kd Ks Qh Qd",
         Winner::Copy, Winner::Dealer},
        {"aces full made with the joker beat kings full", "4h 5d / X Ah Ad 3h 3d",
         "4c 5s / Kh Kd Ks Qh Qd", Winner::Copy, Winner::Player},
    });
}

// The joker takes the rank that completes the straight, and that fixes the top card. With 9 8 7 5
// it fills the gap as a six, so the hand is nine-high and loses to a ten-high straight. With Q J
// 10 9 it goes on top as a king and ties a natural king-high straight.
TEST(SetHandComparerTest, StraightsByTheirTopCard) {
    ExpectCases({
        {"a higher natural straight wins", "2h 3d / Jh Td 9s 8c 7h", "2s 3c / Th 9d 8h 7c 6s",
         Winner::Copy, Winner::Player},
        {"a joker filling a gap plays the nine", "2h 3d / X 9h 8d 7s 5c", "2s 3c / Th 9d 8h 7c 6s",
         Winner::Copy, Winner::Dealer},
        {"a joker at the top plays the king: a copy of a king-high straight",
         "2h 3d / X Qh Jd Ts 9c", "2s 3c / Kh Qd Jh Tc 9s", Winner::Copy, Winner::Copy},
        {"broadway made with the joker is a copy of a natural one", "2h 3d / X Kh Qd Js Tc",
         "2s 3c / Ah Kd Qh Jc Ts", Winner::Copy, Winner::Copy},
        {"a wheel with the joker is a copy of a natural wheel", "Kh Qd / X 2s 3h 4d 5c",
         "Ks Qc / Ah 2d 3c 4s 5h", Winner::Copy, Winner::Copy},
        {"straight flushes: the joker filling a gap", "2h 3d / X 8h 7h 6h 4h",
         "2s 3c / 9s 8s 7s 6s 5s", Winner::Copy, Winner::Dealer},
        {"straight flushes: a higher top wins", "2h 3d / Td 9d 8d 7d 6d", "2s 3c / 9c 8c 7c 6c 5c",
         Winner::Copy, Winner::Player},
        {"a suited wheel with the joker is a copy", "Kh Qd / X 2s 3s 4s 5s",
         "Ks Qc / Ah 2h 3h 4h 5h", Winner::Copy, Winner::Copy},
    });
}

// The joker ties a natural ace, and the comparison then moves down card by card. In the first row
// king, nine and five tie as well, and the three beats the two.
TEST(SetHandComparerTest, FlushesAndHighCardsCardByCardWithTheJokerAsAce) {
    ExpectCases({
        {"a flush: the joker ties the ace, the last card decides", "2h 3d / X Kh 9h 5h 3h",
         "2s 3c / As Ks 9s 5s 2s", Winner::Copy, Winner::Player},
        {"a flush: the second card decides", "2h 3d / Ah Qh 9h 5h 4h", "2s 3c / As Ks 9s 5s 2s",
         Winner::Copy, Winner::Dealer},
        {"high cards: the joker ties the ace", "2h 3d / X Jh 9d 7s 4c", "2s 3c / Ah Jd 9h 7c 4s",
         Winner::Copy, Winner::Copy},
        {"high cards: the fourth card decides", "2h 3d / Ah Jd 9h 7c 5s", "2s 3c / As Jh 9d 6s 4c",
         Winner::Copy, Winner::Player},
    });
}

TEST(SetHandComparerTest, StraightTopRankFollowsTheClass) {
    // Classifies the hand first, because the top rank depends on the class as well as on the five
    // cards.
    const auto top = [](const char* hand) {
        const cards::CardCombinationData data = SetHand(hand);
        return SetHandComparer::StraightTopRank(data.highHandType, data.highHand);
    };
    // The same three high cards give two answers: 9 8 7 5 leaves a gap for the joker and stays at
    // 9, while 9 8 7 6 lets it go on top as a 10.
    EXPECT_EQ(top("2h 3d / X 9h 8d 7s 5c"), 9);
    EXPECT_EQ(top("2h 3d / X 9h 8d 7s 6c"), 10);
    // Two to five with the joker is read as a wheel with top rank 5, not as a six-high straight,
    // since the wheel is the stronger hand. The last row, a natural six-high straight, gives 6.
    EXPECT_EQ(top("Kh Qd / X 2s 3h 4d 5c"), 5);
    EXPECT_EQ(top("2h 3d / X Ks Qs Js Ts"), 14);
    EXPECT_EQ(top("Kh Qd / 6s 5h 4d 3c 2s"), 6);
}

}  // namespace
}  // namespace paigow::rules
