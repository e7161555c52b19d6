#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "table/TableScreen.h"
#include "shell/GameSpeed.h"
#include "table/labels/CombinationLabel.h"
#include "table/labels/LabelsScreen.h"
#include "table/round/Dealer.h"
#include "table/round/Hand.h"

namespace paigow::table {
namespace {

using test::ColourOf;
using test::Shown;
using test::TableScreen;

// Jack high at best for the dealer; two pairs and a pair of queens to set low
// for the player, who takes both hands.
constexpr std::string_view WeakDealer = "2d 3c 4s 6d 8h Tc Js";
constexpr std::string_view StrongPlayer = "Kh Kd As Ad Qc Qs 7h";
// A pair of aces and nothing else: setting the aces low is a foul.
constexpr std::string_view FoulablePlayer = "As Ad Kh Qc 9s 7h 3d";
// Ace high and no pair, straight or flush in any setting.
constexpr std::string_view AceHighDealer = "Ah Kc 9c 7s 5h 3d 2c";

constexpr std::string_view HandNameLabels[] = {"PlayerPreviewLabel", "PlayerLowHandLabel",
                                               "PlayerHighHandLabel", "DealerLowHandLabel",
                                               "DealerHighHandLabel"};
constexpr std::string_view FrameParts[] = {"LowHandFrame", "HighHandFrame", "LowHandHeader",
                                           "HighHandHeader"};

class HandNames : public ::testing::Test {
protected:
    explicit HandNames(rules::PaiGowPlayMode mode = rules::PaiGowPlayMode::Regular)
        : table({.table = mode}) {}

    // Long enough for the labels' and the frames' fades.
    void Settle() { table.driver.StepSeconds(0.5f * shell::GameSpeed(table.Context()).Speed() + 0.05f); }
    void Deal(std::string_view dealer, std::string_view player) {
        table.TapChip(100);
        table.StackNextDeal(dealer, player);
        table.TapDeal();
    }
    std::string Shows(std::string_view label) { return Shown(table.driver, label); }
    float FrameAlpha(std::string_view seat, std::string_view part) {
        return table.driver.Get(std::string(seat) + std::string(part)).Alpha();
    }
    void ExpectFrames(std::string_view seat, float alpha) {
        for (std::string_view part : FrameParts) {
            EXPECT_FLOAT_EQ(FrameAlpha(seat, part), alpha) << seat << part;
        }
    }

    TableScreen table;
};

class FaceUpHandNames : public HandNames {
protected:
    FaceUpHandNames() : HandNames(rules::PaiGowPlayMode::FaceUp) {}
};

TEST_F(HandNames, ThePickIsPreviewedThenSplitIntoItsTwoHands) {
    table.Open();
    ExpectFrames("Player", 1);
    for (std::string_view label : HandNameLabels) EXPECT_FALSE(table.driver.IsVisible(label));

    Deal(WeakDealer, StrongPlayer);
    // The round starts once the picker has folded away.
    ASSERT_TRUE(table.driver.StepUntil([this] { return table.Count("DealButton.OnPressed") > 0; }));
    Settle();
    // Dealt and not yet split: the places are dimmed.
    ExpectFrames("Player", 0.15f);
    ExpectFrames("Dealer", 0.15f);
    ASSERT_TRUE(table.WaitForSplit());
    Settle();
    EXPECT_TRUE(table.driver.IsVisible("SelectCardsTooltip"));
    EXPECT_FALSE(table.driver.IsVisible("FoulTooltip"));

    table.PickLowHand("Qc", "Qs");
    Settle();
    EXPECT_EQ(Shows("PlayerPreviewLabel"), "Two Pairs + Pair");
    EXPECT_FALSE(table.driver.IsVisible("SelectCardsTooltip"));
    EXPECT_FALSE(table.driver.IsVisible("FoulTooltip"));

    // Taking a card back takes the preview away and asks for two cards again.
    table.TapCard("Qs");
    Settle();
    EXPECT_FALSE(table.driver.IsVisible("PlayerPreviewLabel"));
    EXPECT_TRUE(table.driver.IsVisible("SelectCardsTooltip"));
    table.TapCard("Qs");
    Settle();
    EXPECT_EQ(Shows("PlayerPreviewLabel"), "Two Pairs + Pair");

    const engine::Vector3 lowPlace = table.driver.Get("PlayerLowHandLabel").LocalPosition();
    table.TapSplit();
    table.driver.Step(2);
    // The two names leave the preview's place for their own.
    EXPECT_NE(table.driver.Get("PlayerLowHandLabel").LocalPosition(), lowPlace);
    Settle();
    EXPECT_FALSE(table.driver.IsVisible("PlayerPreviewLabel"));
    EXPECT_EQ(Shows("PlayerLowHandLabel"), "Pair");
    EXPECT_EQ(Shows("PlayerHighHandLabel"), "Two Pairs");
    EXPECT_EQ(table.driver.Get("PlayerLowHandLabel").LocalPosition(), lowPlace);
    ExpectFrames("Player", 1);

    ASSERT_TRUE(table.WaitForResult());
    Settle();
    const cards::CardCombinationData* dealerSet = table.DealerHand().CombinationData();
    ASSERT_NE(dealerSet, nullptr);
    EXPECT_EQ(Shows("DealerLowHandLabel"), dealerSet->lowHandName);
    EXPECT_EQ(Shows("DealerHighHandLabel"), dealerSet->highHandName);
    ExpectFrames("Dealer", 1);
    EXPECT_EQ(Shows("PlayerLowResult"), "WINNER");
    EXPECT_EQ(Shows("PlayerHighResult"), "WINNER");
    EXPECT_EQ(Shows("TotalResult"), "YOU WIN");
    EXPECT_EQ(ColourOf(table.driver, "TotalResult"), "#1CFD37");

    // The first chip of the next bet clears the table's words.
    ASSERT_TRUE(table.driver.StepUntil([this] { return table.driver.IsVisible("DealButton"); }));
    table.TapChip(100);
    Settle();
    for (std::string_view label : HandNameLabels)
        EXPECT_FALSE(table.driver.IsVisible(label)) << label;
    for (std::string_view label : {"PlayerLowResult", "PlayerHighResult", "TotalResult"}) {
        EXPECT_FALSE(table.driver.IsVisible(label)) << label;
    }
}

TEST_F(HandNames, AFoulIsNamedWarnedAndShakenWhenTheSplitIsRefused) {
    table.Open();
    Deal(WeakDealer, FoulablePlayer);
    ASSERT_TRUE(table.WaitForSplit());
    table.PickLowHand("As", "Ad");
    Settle();
    ASSERT_TRUE(table.preview.has_value());
    ASSERT_TRUE(table.preview->isFoul);
    const std::string names = table.preview->highHandName + " + " + table.preview->lowHandName;
    EXPECT_EQ(table.driver.Get("PlayerPreviewLabel").Text(),
              names + " <color=#FC3B1B>FOUL</color>");
    EXPECT_TRUE(table.driver.IsVisible("FoulTooltip"));
    EXPECT_FALSE(table.driver.IsVisible("SelectCardsTooltip"));

    engine::Node& hint = table.driver.Get("FoulTooltip");
    const float restX = hint.LocalPosition().x;
    table.TapSplit();
    float furthest = 0;
    for (int frame = 0; frame < 40; ++frame) {
        table.driver.Step();
        furthest = std::max(furthest, std::abs(hint.LocalPosition().x - restX));
    }
    EXPECT_GT(furthest, 2.5f);
    EXPECT_LE(furthest, 3.0f);
    EXPECT_EQ(table.Count("SplitButton.OnPressed"), 0);

    // The house way mends the pick: no foul, no hint.
    table.driver.Tap("HouseWayButton");
    Settle();
    EXPECT_FALSE(table.driver.IsVisible("FoulTooltip"));
    EXPECT_FALSE(table.driver.IsVisible("SelectCardsTooltip"));
    EXPECT_EQ(Shows("PlayerPreviewLabel").find("FOUL"), std::string::npos);
    EXPECT_EQ(ColourOf(table.driver, "PlayerPreviewLabel"), "");
}

TEST_F(FaceUpHandNames, ThePickHintWaitsForTheDealersHandToBeSet) {
    table.Open();
    Deal(WeakDealer, StrongPlayer);
    ASSERT_TRUE(table.driver.StepUntil([this] { return table.Count("OnPlayerHandRevealed") > 0; }));
    Settle();
    EXPECT_FALSE(table.driver.IsVisible("SelectCardsTooltip"));
    EXPECT_FALSE(table.driver.IsVisible("DealerHighHandLabel"));
    ASSERT_TRUE(table.driver.StepUntil([this] { return table.Count("OnPlayerHandUnlocked") > 0; }));
    Settle();
    EXPECT_TRUE(table.driver.IsVisible("SelectCardsTooltip"));
    // The face-up dealer is named and its places lit before the player sets.
    EXPECT_EQ(Shows("DealerHighHandLabel"), table.DealerHand().CombinationData()->highHandName);
    ExpectFrames("Dealer", 1);
    ExpectFrames("Player", 0.15f);
}

TEST_F(FaceUpHandNames, AnAceHighDealerIsNamedBeforeTheForcedPushGoesOn) {
    table.Open();
    EXPECT_FALSE(table.driver.IsVisible("BankerChip"));
    Deal(AceHighDealer, StrongPlayer);
    ASSERT_TRUE(table.WaitForResult());
    Settle();
    EXPECT_EQ(Shows("DealerHighHandLabel"), table.DealerHand().CombinationData()->highHandName);
    // The push waits for the dealer's name to have faded in.
    const double named = table.TimeOf("OnDealerHighHandAcePaiGow");
    const double pushed = table.TimeOf("OnForcePush");
    EXPECT_GE(pushed - named,
              static_cast<double>(shell::GameSpeed(table.Context()).GetAnimationTime(0.3f)) - 0.001);
    EXPECT_LT(pushed - named, 0.5);

    EXPECT_EQ(Shows("DealerHighResult"), "PUSH");
    EXPECT_EQ(Shows("TotalResult"), "ACE-HIGH PAI GOW");
    EXPECT_EQ(ColourOf(table.driver, "TotalResult"), "#26C2F6");
    for (std::string_view label : {"PlayerLowResult", "PlayerHighResult", "DealerLowResult"}) {
        EXPECT_FALSE(table.driver.IsVisible(label)) << label;
    }
    // The player never got to set: no hint, and only the dealer's places lit.
    EXPECT_FALSE(table.driver.IsVisible("SelectCardsTooltip"));
    ExpectFrames("Dealer", 1);
    ExpectFrames("Player", 0.15f);
}

}  // namespace
}  // namespace paigow::table
