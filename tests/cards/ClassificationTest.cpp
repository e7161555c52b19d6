/*
 * Runs written-out hands through the classifier and compares the category, and in the evaluator
 * tests also the card ids, with expected tables. The first tests use two routes: Check takes plain
 * card lists and sorts them itself, while the lower-level functions take a view of a hand that is
 * already sorted. Later tests pass that view to one evaluator at a time, where needed with the
 * joker flag and the most common suit taken from the same view. Ids are compared in order, so a
 * changed reporting order fails even when the category is right.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/CardNotation.h"
#include "cards/DeckGenerator.h"
#include "cards/TestHands.h"

namespace paigow::cards {
namespace {

using test::Hand;
using test::Ids;
using test::SortedHand;
using test::ToVector;
using Type = CardCombination::Type;

// Categories are compared by name, so a failed expectation prints text instead of a bare enum
// value.
std::string Describe(Type type) {
    return std::string(CardCombination::TypeName(type));
}

// A hand may satisfy several categories and must get the strongest: X As Kd Qc Jh holds a
// joker-ace pair but lacks just the ten of a broadway straight, so the straight wins. Each row
// goes through Check and GetHighHandType, which must agree.
TEST(ClassificationTest, HighHandTakesTheBestCategoryInPriorityOrder) {
    struct Case {
        const char* cards;
        Type expected;
    };
    // When the joker completes nothing better it still counts as an ace, so X Kd 9c 7h 5s is ace
    // high and not a pair of kings. 7h 5d 4c 3s 2h lacks the six and falls through to its high
    // card.
    const Case cases[] = {
        // Five aces beat the royal flush.
        {"As Ah Ad Ac X", Type::FBFiveAces},
        {"As Ks Qs Js Ts", Type::RoyalFlush},
        {"As Ks Qs Js X", Type::RoyalFlush},
        {"Ac 2c 3c 5c X", Type::WheelStraightFlush},
        {"5d 4d 3d 2d Ad", Type::WheelStraightFlush},
        {"Kd Qd Jd Td 9d", Type::StraightFlush},
        {"9h 8h 7h 5h X", Type::StraightFlush},
        {"6s 5s 4s 3s 2s", Type::StraightFlush},
        {"X As Ah Ad 2c", Type::FourOfAKind},
        {"X As Ah Kd Kc", Type::FullHouse},
        {"4h 8h Jh 2h X", Type::Flush},
        {"X Ah 9h 6h 2h", Type::Flush},  // also a pair of aces
        {"Ks Qh Jd Tc X", Type::BroadwayStraight},
        {"X As Kd Qc Jh", Type::BroadwayStraight},  // also a pair of aces
        {"As Kd Qc Jh Ts", Type::BroadwayStraight},
        {"As 2d 3c 5h X", Type::WheelStraight},
        {"5h 4d 3c 2s As", Type::WheelStraight},
        {"X Ad 2c 3h 4s", Type::WheelStraight},  // also a pair of aces
        {"9s 8d 7c 5h X", Type::Straight},
        {"6h 5d 4c 3s 2h", Type::Straight},
        {"X Ah Ad 9c 2s", Type::ThreeOfAKind},
        {"X As Kd Kc 5h", Type::TwoPair},
        {"Kh Kd 9c 9h 5s", Type::TwoPair},
        {"Kh Kd 9c 7h 5s", Type::Pair},
        {"Ah Kd 9c 7h 5s", Type::AceHigh},
        {"X Kd 9c 7h 5s", Type::AceHigh},
        {"7h 5d 4c 3s 2h", Type::SevenHigh},
        {"Kh Qd 9c 5h 3s", Type::KingHigh},
        // The five-card straight tables know no K-A-2 wrap.
        {"Kh Ad 2c 3h 4s", Type::AceHigh},
    };
    for (const Case& c : cases) {
        // Both lists are rebuilt for each row because Check reorders its arguments. The low cards
        // are filler and may repeat a card of the high hand, as 2c does with Ac 2c 3c 5c X; the
        // expected high category depends on the five high cards alone.
        CardList low = Hand("2c 3d");
        CardList high = Hand(c.cards);
        const CardCombinationData data = CardCombination::Check(low, high);
        EXPECT_EQ(Describe(data.highHandType), Describe(c.expected)) << c.cards;
        EXPECT_EQ(Describe(CardCombination::GetHighHandType(SortedHand(c.cards).View())),
                  Describe(c.expected))
            << c.cards;
    }
}

// With two cards the joker is worth an ace and nothing else: X 9c is ace high rather than a pair
// of nines, while X Ac is a pair. The joker rows appear in both orders to cover lists that reach
// Check unsorted.
TEST(ClassificationTest, LowHandIsAPairOrItsHighCard) {
    struct Case {
        const char* cards;
        Type expected;
    };
    const Case cases[] = {
        {"X 9c", Type::AceHigh}, {"9c X", Type::AceHigh},   {"X Ac", Type::Pair},
        {"Ac X", Type::Pair},    {"Kd Qc", Type::KingHigh}, {"2c 3d", Type::ThreeHigh},
        {"7h 7s", Type::Pair},   {"Ah 2s", Type::AceHigh},
    };
    for (const Case& c : cases) {
        CardList low = Hand(c.cards);
        CardList high = Hand("As Ks Qs Js Ts");
        EXPECT_EQ(Describe(CardCombination::Check(low, high).lowHandType), Describe(c.expected))
            << c.cards;
        EXPECT_EQ(Describe(CardCombination::GetLowHandType(SortedHand(c.cards).View())),
                  Describe(c.expected))
            << c.cards;
    }
}

TEST(ClassificationTest, CheckSortsBothHandsInPlaceAndKeepsThem) {
    CardList low = Hand("9c X");
    CardList high = Hand("2h Kd 5s Kh Ac");
    const CardCombinationData data = CardCombination::Check(low, high);
    EXPECT_EQ(CardNotation::FormatHand(low), "X 9c");
    EXPECT_EQ(CardNotation::FormatHand(high), "Ac Kd Kh 5s 2h");  // equal ranks keep their order
    EXPECT_EQ(CardNotation::FormatHand(data.lowHand), "X 9c");
    EXPECT_EQ(CardNotation::FormatHand(data.highHand), "Ac Kd Kh 5s 2h");
    // The record shares the card objects with the table's hands.
    EXPECT_EQ(data.highHand[0].get(), high[0].get());
}

TEST(ClassificationTest, SortHandIsStableHighToLowForHandsAndWholeDecks) {
    // The loop variable is a copy because elements of an initializer list are const and SortHand
    // changes its argument. The short hand should end as X Ad Ah 9c 9s 2h 2c.
    for (CardList cards : {Hand("2h X 9c 9s Ad 2c Ah"), DeckGenerator::GenerateOrdered()}) {
        const CardList before = cards;
        CardCombination::SortHand(cards);
        ASSERT_EQ(cards.size(), before.size());
        // Comparing neighbours is enough for the whole list, since both the rank order and the
        // original order are transitive.
        for (std::size_t i = 1; i < cards.size(); ++i) {
            ASSERT_GE(cards[i - 1]->Type(), cards[i]->Type());
            if (cards[i - 1]->Type() != cards[i]->Type()) continue;
            // Equal ranks keep the order they came in.
            const auto at = [&before](const CardPtr& card) {
                return std::find(before.begin(), before.end(), card) - before.begin();
            };
            EXPECT_LT(at(cards[i - 1]), at(cards[i]));
        }
    }
}

TEST(GroupEvaluatorTest, FindsTheLargestGroupWithTheStableBucketOrder) {
    struct Case {
        const char* cards;
        Type type;
        const char* first;
        const char* second;
    };
    // The seven-card rows show that the groups follow bucket order and are not the strongest
    // reading of the cards. In 3c 3d 8h 8s Qc Qd Ks the queens are left out although they are the
    // highest pair.
    const Case cases[] = {
        {"X As Ah Ad Ac", Type::FBFiveAces, "X As Ah Ad Ac", ""},
        {"X As Ah Ad 2c", Type::FourOfAKind, "X As Ah Ad", ""},
        {"7s 7h 7d 7c Ks", Type::FourOfAKind, "7s 7h 7d 7c", ""},
        {"X As Ah Kd Kc", Type::FullHouse, "X As Ah", "Kd Kc"},
        {"X As Kd Kc 5h", Type::TwoPair, "X As", "Kd Kc"},
        {"X Ac", Type::Pair, "X Ac", ""},
        // Seven cards: two threes give the lower three, not a full house.
        {"5c 5d 5h 9c 9d 9h Ks", Type::ThreeOfAKind, "5c 5d 5h", ""},
        // A three and two pairs: the lower pair completes the full house.
        {"9h 9d 9c 5h 5s Kd Kc", Type::FullHouse, "9h 9d 9c", "5h 5s"},
        // Three pairs: the two lower pairs, the higher of them first.
        {"3c 3d 8h 8s Qc Qd Ks", Type::TwoPair, "8h 8s", "3c 3d"},
        {"Kh Qd 9c 5h 3s", Type::None, "", ""},
        {"", Type::None, "", ""},
    };
    for (const Case& c : cases) {
        const HandResult result =
            CardCombination::TypeDuplicateEvaluator(SortedHand(c.cards).View());
        EXPECT_EQ(Describe(result.type), Describe(c.type)) << c.cards;
        EXPECT_EQ(ToVector(result.firstGlobalIDs), Ids(c.first)) << c.cards;
        EXPECT_EQ(ToVector(result.secondGlobalIDs), Ids(c.second)) << c.cards;
    }
}

TEST(HighCardEvaluatorTest, ReportsEveryCardHighToLow) {
    EXPECT_EQ(CardCombination::HighCardEvaluator(SortedHand("").View()).type, Type::None);

    const HandResult joker = CardCombination::HighCardEvaluator(SortedHand("9c X").View());
    EXPECT_EQ(joker.type, Type::AceHigh);
    EXPECT_EQ(ToVector(joker.firstGlobalIDs), Ids("X 9c"));

    // It sorts a copy, so even an unsorted list gives its highest card and keeps its order.
    CardList unsorted = Hand("2c Kd 9h");
    // The list goes in directly, without SortedHand. The ids come out as Kd 9h 2c while the
    // argument still reads 2c Kd 9h afterwards, unlike with SortHand and Check, which reorder what
    // they are given.
    const HandResult king = CardCombination::HighCardEvaluator(unsorted);
    EXPECT_EQ(king.type, Type::KingHigh);
    EXPECT_EQ(ToVector(king.firstGlobalIDs), Ids("Kd 9h 2c"));
    EXPECT_EQ(CardNotation::FormatHand(unsorted), "2c Kd 9h");

    EXPECT_EQ(CardCombination::SingleCardsDict(CardType::Two), Type::TwoHigh);
    EXPECT_EQ(CardCombination::SingleCardsDict(CardType::King), Type::KingHigh);
    EXPECT_EQ(CardCombination::SingleCardsDict(CardType::Joker), Type::AceHigh);
}

TEST(StraightEvaluatorTest, FirstPatternInTableOrderWinsWithItsIdsInPatternOrder) {
    struct Case {
        const char* cards;
        Type type;
        const char* ids;
    };
    // A row is decided by the first pattern that is complete, or one card short with the joker at
    // hand. For 9s 8d 7c 5h X the ten-high pattern finds three cards and is passed over; nine high
    // finds four, so the joker becomes the six. X Kd Qc 9h 8s would need both a jack and a ten,
    // which one joker cannot supply.
    const Case cases[] = {
        {"5h 4d 3c 2s As", Type::WheelStraight, "As 2s 3c 4d 5h"},
        {"Kd Qc Jh Ts X", Type::BroadwayStraight, "Kd Qc Jh Ts X"},
        {"As 2d 3c 5h X", Type::WheelStraight, "As 2d 3c 5h X"},
        {"9s 8d 7c 5h X", Type::Straight, "9s 8d 7c 5h X"},
        // The wheel comes before every six-high straight, with or without the joker.
        {"6h 5d 4c 3s 2h As", Type::WheelStraight, "As 2h 3s 4c 5d"},
        {"X 6h 5d 4c 3s 2h 9c", Type::WheelStraight, "2h 3s 4c 5d X"},
        // The first card of a rank in hand order is the one taken.
        {"Kd Kh Qc Jh Ts 9s", Type::Straight, "Kd Qc Jh Ts 9s"},
        // The joker completes broadway before the natural king-high straight is tried.
        {"X Kd Qc Jh Ts 9s", Type::BroadwayStraight, "Kd Qc Jh Ts X"},
        // A complete pattern leaves the joker out.
        {"X Ad Kd Qc Jh Ts", Type::BroadwayStraight, "Ad Kd Qc Jh Ts"},
        // A gap inside the pattern is filled too, the joker still reported last.
        {"X Kd Qc Jh 9s", Type::Straight, "Kd Qc Jh 9s X"},
        {"X Kd Qc 9h 8s", Type::None, ""},
        {"Kh Ad 2c 3h 4s", Type::None, ""},
    };
    for (const Case& c : cases) {
        const SortedHand hand(c.cards);
        const HandResult result =
            CardCombination::StraightComparer(hand.View(), CardCombination::HasJoker(hand.View()));
        EXPECT_EQ(Describe(result.type), Describe(c.type)) << c.cards;
        EXPECT_EQ(ToVector(result.firstGlobalIDs), Ids(c.ids)) << c.cards;
    }
}

TEST(FlushEvaluatorTest, SuitedCardsHighToLowThenTheJoker) {
    struct Case {
        const char* cards;
        Type type;
        const char* ids;
    };
    // Four suited cards need the joker; five do not, yet the joker is still reported after them.
    // The ids are not cut to five: the diamond row lists all seven cards. X Kh 9h 4h 2c has three
    // hearts plus the joker, one card too few.
    const Case cases[] = {
        {"Kh X 9h 4h 2h", Type::Flush, "Kh 9h 4h 2h X"},
        {"X Ah Kh 9h 7h 4h 2c", Type::Flush, "Ah Kh 9h 7h 4h X"},
        {"Ad Kd 9d 7d 4d 2d Qd", Type::Flush, "Ad Kd Qd 9d 7d 4d 2d"},
        {"Kh 9h 4h 2h 3c", Type::None, ""},
        {"X Kh 9h 4h 2c", Type::None, ""},
    };
    for (const Case& c : cases) {
        const SortedHand hand(c.cards);
        // One suit is enough to try. A flush takes at least four cards of a suit beside the joker,
        // and two suits cannot both reach four in seven cards, so the most common suit is the sole
        // candidate.
        const HandResult result = CardCombination::FlushComparer(
            hand.View(), CardCombination::GetMostCommonSuits(hand.View()),
            CardCombination::HasJoker(hand.View()));
        EXPECT_EQ(Describe(result.type), Describe(c.type)) << c.cards;
        EXPECT_EQ(ToVector(result.firstGlobalIDs), Ids(c.ids)) << c.cards;
    }
}

TEST(StraightFlushEvaluatorTest, OnlyCardsOfTheMostCommonSuitCount) {
    struct Case {
        const char* cards;
        Type type;
        const char* ids;
    };
    // A straight across suits does not count: 9h 8h 7d 6h 5h has four hearts and no joker to
    // replace the seven of hearts. In 9h 8h 7h 5h X the joker fills the six but is listed last,
    // not in its gap.
    const Case cases[] = {
        {"As Ks Qs Js X", Type::RoyalFlush, "As Ks Qs Js X"},
        {"Ac 2c 3c 5c X", Type::WheelStraightFlush, "Ac 2c 3c 5c X"},
        {"9h 8h 7h 5h X", Type::StraightFlush, "9h 8h 7h 5h X"},
        // The spade four is not taken even though it is the first four.
        {"Ah 4s 4h 3h 2h 5h", Type::WheelStraightFlush, "Ah 2h 3h 4h 5h"},
        {"9h 8h 7d 6h 5h", Type::None, ""},
    };
    for (const Case& c : cases) {
        const SortedHand hand(c.cards);
        const HandResult result = CardCombination::StraightFlushComparer(
            hand.View(), CardCombination::GetMostCommonSuits(hand.View()),
            CardCombination::HasJoker(hand.View()));
        EXPECT_EQ(Describe(result.type), Describe(c.type)) << c.cards;
        EXPECT_EQ(ToVector(result.firstGlobalIDs), Ids(c.ids)) << c.cards;
    }
}

TEST(MostCommonSuitTest, TiesGoToTheEarlierSuit) {
    struct Case {
        const char* cards;
        CardSuit suit;
    };
    // Three hearts against three spades give Heart, and one spade against one diamond gives
    // Diamond. A lone joker gives the same answer as no cards at all, Club.
    const Case cases[] = {
        {"X Ah Kh 9h As Ks 9s", CardSuit::Heart},
        {"2s 3s 4d", CardSuit::Spade},
        {"2s 3d", CardSuit::Diamond},
        {"X", CardSuit::Club},
        {"", CardSuit::Club},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardCombination::GetMostCommonSuits(SortedHand(c.cards).View()), c.suit)
            << c.cards;
    }
}

TEST(SevenCardEvaluatorTest, SevenCardStraightFlushesNaturalAndWild) {
    struct Case {
        const char* cards;
        Type type;
        const char* ids;
    };
    // A joker in place of one card moves the result from the natural to the wild category. In X Ah
    // Kh Qh Jh Th 8h it is the nine and completes a wild broadway run. The last row ends in a club
    // and has no joker, so its seven ranks in sequence give None.
    const Case cases[] = {
        {"Kh Qh Jh Th 9h 8h 7h", Type::FBNatural7CardStraightFlush, "Kh Qh Jh Th 9h 8h 7h"},
        {"7h 6h 5h 4h 3h 2h Ah", Type::FBNatural7CardWheelStraightFlush, "Ah 2h 3h 4h 5h 6h 7h"},
        {"Ah Kh Qh Jh Th 9h 8h", Type::FBNatural7CardBroadwayStraightFlush, "Ah Kh Qh Jh Th 9h 8h"},
        {"X Qh Jh Th 9h 8h 7h", Type::FBWild7CardStraightFlush, "Qh Jh Th 9h 8h 7h X"},
        {"X 2h 3h 4h 5h 6h Ah", Type::FBWild7CardWheelStraightFlush, "Ah 2h 3h 4h 5h 6h X"},
        {"X Ah Kh Qh Jh Th 8h", Type::FBWild7CardBroadwayStraightFlush, "Ah Kh Qh Jh Th 8h X"},
        {"Kh Qh Jh Th 9h 8h 7c", Type::None, ""},
    };
    for (const Case& c : cases) {
        const CardCombination::HandResultCollection collection(SortedHand(c.cards).View());
        // A seven-card hand with no such run still carries a result, of type None; an empty
        // optional means the hand has too few cards for the search. The assertion also guards the
        // dereferences that follow.
        ASSERT_TRUE(collection.straightFlush7CardResult.has_value()) << c.cards;
        EXPECT_EQ(Describe(collection.straightFlush7CardResult->type), Describe(c.type)) << c.cards;
        EXPECT_EQ(ToVector(collection.straightFlush7CardResult->firstGlobalIDs), Ids(c.ids))
            << c.cards;
    }
    // Shorter hands carry no seven-card findings.
    const CardCombination::HandResultCollection six(SortedHand("Kh Qh Jh Th 9h 8h").View());
    EXPECT_FALSE(six.straightFlush7CardResult.has_value());
    EXPECT_FALSE(six.royalFlushPlusRoyalMatchResult.has_value());
}

TEST(SevenCardEvaluatorTest, RoyalMatchNeedsTwoKingsTwoQueensAndARoyalFlush) {
    struct Case {
        const char* cards;
        bool matched;
    };
    // The five royal cards plus a second king and a second queen use up all seven cards. As Ks Qs
    // Js Ts Ah Kd has two kings but one queen, and the 9s row lacks the ten with no joker to stand
    // in.
    const Case cases[] = {
        {"As Ks Qs Js Ts Qh Kd", true},  // the extra king and queen may be of any suit
        {"As Ks Qs Js X Qh Kd", true},   // the joker stands for the ten
        {"As X Qs Js Ts Qh Kd", true},   // the joker is the suited king and counts as one
        {"As Ks Qs Js Ts Ah Kd", false},
        {"As Qs Js X Qh Kd Kc", false},  // king and ten missing: one joker is not enough
        {"As Ks Qs Js 9s Qh Kd", false},
    };
    for (const Case& c : cases) {
        // The hand is named, not a temporary as in the test above, because its view is walked
        // again after the collection is built.
        const SortedHand hand(c.cards);
        const CardCombination::HandResultCollection collection(hand.View());
        EXPECT_EQ(CardCombination::IsRoyalFlushPlusRoyalMatch(collection), c.matched) << c.cards;
        if (c.matched) {
            std::vector<std::int32_t> all;
            for (const Card* card : hand.View()) all.push_back(card->GlobalId());
            EXPECT_EQ(ToVector(collection.royalFlushPlusRoyalMatchResult->firstGlobalIDs), all);
        }
    }
}

TEST(HandResultTest, ContainsLooksInBothGroups) {
    // Plain numbers serve as ids; no cards are involved. Id 7 sits in the second group, so the
    // first-group query must miss it and the combined query must find it.
    const HandResult fullHouse(Type::FullHouse, {1, 2, 3}, {7, 8});
    EXPECT_TRUE(fullHouse.FirstSetContaintsCardGID(2));
    EXPECT_FALSE(fullHouse.FirstSetContaintsCardGID(7));
    EXPECT_TRUE(fullHouse.ContainsCardGID(7));
    EXPECT_FALSE(fullHouse.ContainsCardGID(9));
    const HandResult empty;
    EXPECT_EQ(empty.type, Type::None);
    EXPECT_TRUE(empty.firstGlobalIDs.empty());
    EXPECT_TRUE(empty.secondGlobalIDs.empty());
}

}  // namespace
}  // namespace paigow::cards
