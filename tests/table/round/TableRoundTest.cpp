#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/CardCombination.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "table/TableScreen.h"
#include "table/round/BetHandler.h"
#include "table/round/CardUI.h"
#include "table/round/Dealer.h"
#include "table/round/Hand.h"

namespace paigow::table {
namespace {

using cards::CardCombination;
using Type = CardCombination::Type;
using test::TableScreen;

// A dealer with nothing better than jack high, and a player with two pairs
// and two kings to spare: set kings low, the player takes both hands.
constexpr std::string_view WeakDealer = "2d 3c 4s 6d 8h Tc Js";
constexpr std::string_view StrongPlayer = "Kh Kd As Ad Qc Qs 7h";

bool AllFacesShown(Hand& hand) {
    for (const CardUI* card : hand.Cards())
        if (!card->FaceShown()) return false;
    return !hand.Cards().empty();
}

bool NoFaceShown(Hand& hand) {
    for (const CardUI* card : hand.Cards())
        if (card->FaceShown()) return false;
    return !hand.Cards().empty();
}

// Every card of the low hand lies on a low-hand place, every other card on a
// high-hand place.
bool OnSplitPlaces(Hand& hand) {
    std::size_t low = 0;
    std::size_t high = 0;
    for (const CardUI* card : hand.Cards()) {
        const bool picked = card->CardData->CardSelected();
        const auto& places =
            picked ? hand.finalPositions.lowHandPositions : hand.finalPositions.highHandPositions;
        std::size_t& next = picked ? low : high;
        const auto at = card->node().WorldPosition();
        const auto place = places.at(next++)->WorldPosition();
        if (at.x != place.x || at.y != place.y) return false;
    }
    return true;
}

TEST(TableRound, RegularTablePlaysFromChipsToCredit) {
    TableScreen table;
    table.Open();
    EXPECT_FALSE(table.driver.IsVisible("SplitButton"));
    EXPECT_FALSE(table.driver.IsVisible("HouseWayButton"));

    table.TapChip(100);
    EXPECT_EQ(BetHandler(table.Context()).PlayBet(), 100);
    table.StackNextDeal(WeakDealer, StrongPlayer);
    table.TapDeal();
    ASSERT_TRUE(table.WaitForSplit());
    EXPECT_EQ(table.Globals().Money(), 9900);
    EXPECT_TRUE(table.driver.IsVisible("HouseWayButton"));

    // The player's cards are up; the dealer's are down but already set.
    EXPECT_TRUE(AllFacesShown(table.PlayerHand()));
    EXPECT_TRUE(NoFaceShown(table.DealerHand()));
    ASSERT_NE(table.DealerHand().CombinationData(), nullptr);
    EXPECT_EQ(table.DealerHand().LowHand().size(), 2u);

    table.PickLowHand("Kh", "Kd");
    ASSERT_TRUE(table.preview.has_value());
    EXPECT_EQ(table.preview->lowHandType, Type::Pair);
    EXPECT_EQ(table.preview->highHandType, Type::TwoPair);
    EXPECT_FALSE(table.preview->isFoul);
    EXPECT_EQ(table.driver.Text("PlayerPreviewLabel"), "Two Pairs + Pair");

    table.TapSplit();
    EXPECT_FALSE(table.driver.IsVisible("SplitButton"));
    EXPECT_FALSE(table.driver.IsVisible("HouseWayButton"));
    ASSERT_TRUE(table.WaitForResult());
    EXPECT_TRUE(AllFacesShown(table.DealerHand()));
    EXPECT_TRUE(OnSplitPlaces(table.PlayerHand()));
    EXPECT_TRUE(OnSplitPlaces(table.DealerHand()));

    // A won play bet pays 95 %.
    EXPECT_EQ(table.result->type, rules::WinLoseType::PlayerWin);
    EXPECT_DOUBLE_EQ(table.result->play, 195);
    table.driver.Step();
    EXPECT_DOUBLE_EQ(table.Globals().Money(), 10095);
    EXPECT_EQ(table.Globals().PlayedHands(), 1);
    table.driver.StepSeconds(0.5f);
    // The label keeps the space its colour tag opens with.
    EXPECT_EQ(table.driver.Text("TotalResult"), " YOU WIN");

    const std::vector<std::string> expected{
        "DealButton.OnPressed",       "OnRevealPlayerHand",
        "OnPlayerHandRevealed",       "OnPlayerHandUnlocked",
        "SplitButton.OnPressed",      "Hand.OnCardRepositioningComplete",
        "OnRevealDealerHand",         "OnPlayerPlayed",
        "BetHandler.OnWinLoseLabels", "BetHandler.OnWinLose",
        "BetHandler.OnRoundFinished"};
    std::vector<std::string> round;
    for (const std::string& name : table.EventNames()) {
        if (std::find(expected.begin(), expected.end(), name) != expected.end())
            round.push_back(name);
    }
    EXPECT_EQ(round, expected);
}

TEST(TableRound, FaceUpTableSetsTheDealerFirstAndPaysEvenMoney) {
    TableScreen table({.table = rules::PaiGowPlayMode::FaceUp});
    table.Open();
    table.TapChip(100);
    table.StackNextDeal(WeakDealer, StrongPlayer);
    table.TapDeal();
    ASSERT_TRUE(table.WaitForSplit());
    table.driver.StepSeconds(0.2f);

    // Before the player picks, the dealer's hand is up, set and on its split places.
    EXPECT_TRUE(AllFacesShown(table.DealerHand()));
    EXPECT_EQ(table.DealerHand().LowHand().size(), 2u);
    EXPECT_TRUE(OnSplitPlaces(table.DealerHand()));
    EXPECT_EQ(table.Count("Hand.OnCardRepositioningComplete"), 0);

    table.PickLowHand("Kh", "Kd");
    table.TapSplit();
    ASSERT_TRUE(table.WaitForResult());
    EXPECT_EQ(table.Count("Hand.OnCardRepositioningComplete"), 1);
    EXPECT_EQ(table.result->type, rules::WinLoseType::PlayerWin);
    EXPECT_DOUBLE_EQ(table.result->play, 200);
    table.driver.Step();
    EXPECT_DOUBLE_EQ(table.Globals().Money(), 10100);

    const std::vector<std::string> expected{
        "DealButton.OnPressed",  "OnRevealPlayerHand",
        "OnPlayerHandRevealed",  "OnFaceupEarlySplit",
        "OnRevealDealerHand",    "OnPlayerHandUnlocked",
        "SplitButton.OnPressed", "Hand.OnCardRepositioningComplete",
        "OnPlayerPlayed",        "BetHandler.OnWinLoseLabels",
        "BetHandler.OnWinLose",  "BetHandler.OnRoundFinished"};
    std::vector<std::string> round;
    for (const std::string& name : table.EventNames()) {
        if (std::find(expected.begin(), expected.end(), name) != expected.end())
            round.push_back(name);
    }
    EXPECT_EQ(round, expected);
}

// Ace-high pai gow for the dealer at the face-up table: the round is pushed
// without the player setting anything, and only the Ace-High Bonus can win.
TEST(TableRound, AceHighDealerForcesAPushThatPaysTheAceHighBonus) {
    TableScreen table({.table = rules::PaiGowPlayMode::FaceUp});
    BetHandler(table.Context()).SetAceHighBonusBet(50);
    table.Open();
    table.TapChip(100);
    // The joker plays as the dealer's ace; nothing pairs, runs or suits.
    table.StackNextDeal("X Kd 9h 7s 5c 3d 2h", "Ks Kc As Ad Qc Qs 7h");
    table.TapDeal();
    ASSERT_TRUE(table.WaitForResult());

    EXPECT_EQ(table.result->type, rules::WinLoseType::Push);
    EXPECT_EQ(table.result->aceHighBonusType, CardCombination::AceHighBonusType::DealerJoker);
    EXPECT_DOUBLE_EQ(table.result->aceHighBonus, 800);
    EXPECT_DOUBLE_EQ(table.result->total, 900);
    table.driver.Step();
    EXPECT_DOUBLE_EQ(table.Globals().Money(), 10750);
    EXPECT_TRUE(table.Context().Shared<Dealer>().IsForcePushedState);

    // The player never got to set the hand, and cannot now.
    EXPECT_EQ(table.Count("OnPlayerHandUnlocked"), 0);
    EXPECT_EQ(table.Count("SplitButton.OnPressed"), 0);
    EXPECT_FALSE(table.driver.IsVisible("SplitButton"));
    EXPECT_FALSE(table.driver.IsVisible("HouseWayButton"));
    table.TapCard("7h");
    EXPECT_FLOAT_EQ(table.Lift("7h"), 0);

    const std::vector<std::string> expected{
        "OnFaceupEarlySplit",   "OnDealerHighHandAcePaiGow",
        "OnForcePush",          "BetHandler.OnWinLoseForcedPush",
        "BetHandler.OnWinLose", "BetHandler.OnRoundFinished"};
    std::vector<std::string> push;
    for (const std::string& name : table.EventNamesSince("OnFaceupEarlySplit")) {
        if (std::find(expected.begin(), expected.end(), name) != expected.end())
            push.push_back(name);
    }
    EXPECT_EQ(push, expected);
}

TEST(TableRound, SplitIsRefusedUntilTwoCardsMakeAFairSet) {
    TableScreen table;
    table.Open();
    table.TapChip(100);
    table.StackNextDeal(WeakDealer, "As Ad Kh Qd 9c 7s 4h");
    table.TapDeal();
    ASSERT_TRUE(table.WaitForSplit());

    // One card is not a pick.
    table.TapCard("As");
    table.TapSplit();
    EXPECT_EQ(table.Count("OnTriggerTooltipWiggle"), 1);

    // Aces low over king high is a foul: shown, but not split.
    table.TapCard("Ad");
    ASSERT_TRUE(table.preview.has_value());
    EXPECT_TRUE(table.preview->isFoul);
    EXPECT_NE(table.driver.Text("PlayerPreviewLabel").find("FOUL"), std::string::npos);
    table.TapSplit();
    EXPECT_EQ(table.Count("OnTriggerTooltipWiggle"), 2);
    EXPECT_TRUE(table.driver.IsVisible("SplitButton"));
    table.driver.StepSeconds(1.0f);
    EXPECT_EQ(table.Count("SplitButton.OnPressed"), 0);
    EXPECT_FALSE(table.result.has_value());
    EXPECT_GT(table.Lift("As"), 0);

    // The pick stays until changed; a fair one splits.
    table.PickLowHand("As", "Ad");
    table.PickLowHand("Kh", "Qd");
    EXPECT_FALSE(table.preview->isFoul);
    table.TapSplit();
    ASSERT_TRUE(table.WaitForResult());
    EXPECT_EQ(table.Count("OnTriggerTooltipWiggle"), 2);
    EXPECT_NE(table.result->type, rules::WinLoseType::PlayerFoul);
}

// K-Q low against K-Q low is a copy: it goes to whoever holds the banker
// chip. The player's pair of aces takes the high hand either way.
TEST(TableRound, CopiesGoToTheSeatOfTheBankerChip) {
    struct Case {
        int bankerSeat;
        rules::WinLoseType low;
        rules::WinLoseType outcome;
        double credit;
    };
    const Case cases[] = {
        {0, rules::WinLoseType::DealerCopyWin, rules::WinLoseType::Push, 100},
        {1, rules::WinLoseType::PlayerCopyWin, rules::WinLoseType::PlayerWin, 195},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bankerSeat);
        TableScreen table;
        table.Globals().SetLastBankerChipPosition(c.bankerSeat);
        table.Open();
        table.TapChip(100);
        table.StackNextDeal("Ac Kd Qh 9s 7c 5d 3h", "Ks Qc As Ad 8h 6c 4s");
        table.TapDeal();
        ASSERT_TRUE(table.WaitForSplit());
        table.PickLowHand("Ks", "Qc");
        table.TapSplit();
        ASSERT_TRUE(table.WaitForResult());
        ASSERT_TRUE(table.labels.has_value());
        EXPECT_EQ(table.labels->lowType, c.low);
        EXPECT_EQ(table.labels->highType, rules::WinLoseType::PlayerWin);
        EXPECT_EQ(table.result->type, c.outcome);
        EXPECT_DOUBLE_EQ(table.result->total, c.credit);
        table.driver.Step();
        EXPECT_DOUBLE_EQ(table.Globals().Money(), 10000 - 100 + c.credit);
    }
}

}  // namespace
}  // namespace paigow::table
