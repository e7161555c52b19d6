/*
 * Plays rounds on the full table screen to check the pay tables: the arrow beside a winning bonus
 * row, the lit cards, and the popups for pay tables, rules and jackpot. The deals are stacked in
 * advance, so the bonus each round pays is known. Small helpers build row paths, place bonus bets
 * and split a press into holding and releasing, because some popups stay open only while the
 * finger is down.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Node.h"
#include "table/TableScreen.h"
#include "table/paytables/PayTablesBuilder.h"
#include "table/round/BetHandler.h"
#include "table/round/CardUI.h"

namespace paigow::table {
namespace {

using Type = cards::CardCombination::Type;
using AceHighBonusType = cards::CardCombination::AceHighBonusType;
using test::TableScreen;

// Jack high with no pair, straight or flush.
constexpr std::string_view WeakDealer = "2d 3c 4s 6d 8h Tc Js";

// The full path is needed because the row has to be looked up in this table and not in another
// one. Tests append "/Arrow" to reach the marker.
std::string FortuneRow(Type combiType) {
    return "Canvas/PaysTableBonus/FortunePays/" + PayTablesBuilder::RowName(combiType);
}
std::string AceHighRow(AceHighBonusType aceHighCase) {
    return "Canvas/PaysTableBonus/AceHighPays/" + PayTablesBuilder::RowName(aceHighCase);
}

engine::Node& Child(const engine::Node& parent, std::string_view name) {
    engine::Node* child = parent.FindChild(name);
    // Throwing names the missing child in the failure, where a null result would crash later;
    // callers can use the reference unchecked.
    if (child == nullptr) throw std::runtime_error(parent.Path() + " has no " + std::string(name));
    return *child;
}

bool Lit(TableScreen& table, std::string_view card) {
    // Asks for the state in the hierarchy, so a highlighter under a hidden card does not count as
    // lit.
    return Child(table.CardObject(card).node(), CardUI::HighlighterName).ActiveInHierarchy();
}

void BetOnSpot(TableScreen& table, std::string_view spot, int chip) {
    // The button is found below the given spot and tapped by its full path, so a button of the
    // same name elsewhere cannot be hit. The tap selects the spot for the chip that follows.
    table.driver.Tap(Child(table.driver.Get(spot), "Button").Path());
    table.TapChip(chip);
}

// The finger rests on the node for that long; returns where, for the release.
engine::Vector2 Hold(TableScreen& table, std::string_view node, float seconds) {
    const engine::Vector2 at = table.driver.Get(node).WorldRect().Center();
    // If another node lay on top, the press would go there and the popup checks would fail for a
    // reason hard to see.
    EXPECT_EQ(table.driver.GetApp().GetInput().HitTest(at), &table.driver.Get(node));
    // No release is queued, so the pointer stays down through the frames that follow and after the
    // function returns.
    table.driver.GetApp().GetInput().QueuePointerDown(at);
    table.driver.StepSeconds(seconds);
    return at;
}

void Release(TableScreen& table, engine::Vector2 at) {
    table.driver.GetApp().GetInput().QueuePointerUp(at);
    // The release is only queued; it takes this frame for the screen to act on it.
    table.driver.Step();
}

TEST(PayTableRound, AWonFortuneBonusIsMarkedAndItsCardsLitUntilTheNextDeal) {
    TableScreen table;
    table.Open();
    table.TapChip(100);
    BetOnSpot(table, "BetHolder_FortuneBonus", 100);
    ASSERT_EQ(BetHandler(table.Context()).FortuneBonusBet(), 100);

    // The ace, king, nine, five and two of hearts make the flush; the queen and jack are of other
    // suits and free for the low hand.
    table.StackNextDeal(WeakDealer, "Ah Kh 9h 5h 2h Qc Jd");
    table.TapDeal();
    ASSERT_TRUE(table.WaitForSplit());
    // The player already holds the flush here, but the row must not be marked before the result.
    EXPECT_FALSE(table.driver.IsVisible(FortuneRow(Type::FBFlush) + "/Arrow"));
    table.PickLowHand("Qc", "Jd");
    table.TapSplit();
    ASSERT_TRUE(table.WaitForResult());

    EXPECT_EQ(table.result->fortuneBonusType, Type::FBFlush);
    EXPECT_TRUE(table.driver.IsVisible(FortuneRow(Type::FBFlush) + "/Arrow"));
    EXPECT_FALSE(table.driver.IsVisible(FortuneRow(Type::FBStraight) + "/Arrow"));
    for (std::string_view heart : {"Ah", "Kh", "9h", "5h", "2h"}) EXPECT_TRUE(Lit(table, heart));
    // A card outside the flush must stay dark, which rules out lighting the whole hand.
    EXPECT_FALSE(Lit(table, "Qc"));

    // Still marked through the big-win celebration, which the player taps
    // away, and the payout; the next deal clears it.
    ASSERT_TRUE(
        table.driver.StepUntil([&] { return table.driver.Get("BigWinFader").Interactable(); }));
    EXPECT_TRUE(table.driver.IsVisible(FortuneRow(Type::FBFlush) + "/Arrow"));
    table.driver.Tap("BigWinFader");
    // Waits for both conditions, as the deal button alone might show while the celebration is
    // still in front.
    ASSERT_TRUE(table.driver.StepUntil(
        [&] {
            return table.driver.IsVisible("DealButton") && !table.driver.IsVisible("BigWinFader");
        },
        3000));
    EXPECT_TRUE(table.driver.IsVisible(FortuneRow(Type::FBFlush) + "/Arrow"));
    // The new hand holds no pair, straight or flush, so an arrow still showing could only be left
    // over from the last round.
    table.StackNextDeal(WeakDealer, "Ac Kd 9h 7s 5c 3d 2s");
    table.TapDeal();
    ASSERT_TRUE(table.WaitForSplit());
    EXPECT_FALSE(table.driver.IsVisible(FortuneRow(Type::FBFlush) + "/Arrow"));
}

TEST(PayTableRound, TheLargeTableShowsOnTheTableScreenWhileThePayTableIsHeld) {
    for (const auto& [mode, panel] :
         {std::pair{rules::PaiGowPlayMode::Regular, "FortuneBonusTable"},
          std::pair{rules::PaiGowPlayMode::FaceUp, "AceHighBonusTable"}}) {
        SCOPED_TRACE(panel);
        TableScreen table({.table = mode});
        table.Open();
        const std::string shown = "PopupCanvas/PaytablePopup/ContentHolder/" + std::string(panel);
        // The press stays down while the popup is checked; its position is kept for the release.
        const engine::Vector2 at = Hold(table, "PaysTableBonus", 0.3f);
        EXPECT_TRUE(table.driver.IsVisible(shown));
        Release(table, at);
        EXPECT_FALSE(table.driver.IsVisible("PaytablePopup"));
    }
}

// Nothing else on the table screen lies over the rules and bonus buttons.
TEST(PayTableRound, RulesAndBonusInformationAreWithinReachOnTheTableScreen) {
    TableScreen table;
    table.Open();
    table.driver.Tap("RulesButton");
    EXPECT_TRUE(table.driver.IsVisible("RegularRuleSet"));
    table.driver.Tap("PaytableCloseButton");
    EXPECT_FALSE(table.driver.IsVisible("PaytablePopup"));

    // The same rules as above, reached by holding: a tap on RulesButton leaves them open until
    // they are closed, while this button takes them away on release.
    const engine::Vector2 at = Hold(table, "PayTableRulesButton", 0.3f);
    EXPECT_TRUE(table.driver.IsVisible("RegularRuleSet"));
    Release(table, at);
    EXPECT_FALSE(table.driver.IsVisible("PaytablePopup"));

    table.driver.Tap("JackpotInfoButton");
    EXPECT_TRUE(table.driver.IsVisible("JackpotInfoPopup"));
    table.driver.Tap("JackpotInfoCloseButton");
    EXPECT_FALSE(table.driver.IsVisible("JackpotInfoPopup"));
}

TEST(PayTableRound, ForcedPushMarksTheAceHighCase) {
    TableScreen table({.table = rules::PaiGowPlayMode::FaceUp});
    table.Open();
    table.TapChip(100);
    BetOnSpot(table, "BetHolder_AceHighBonus", 100);
    ASSERT_EQ(BetHandler(table.Context()).AceHighBonusBet(), 100);

    // The dealer holds ace high with the joker and nothing else.
    table.StackNextDeal("X Kd 9h 7s 5c 3d 2h", "Ks Kc As Ad Qc Qs 7h");
    table.TapDeal();
    // Waits straight for the result without picking a low hand or splitting, because a forced push
    // ends the round by itself, even against the player's three pairs.
    ASSERT_TRUE(table.WaitForResult());
    EXPECT_EQ(table.result->aceHighBonusType, AceHighBonusType::DealerJoker);
    EXPECT_TRUE(table.driver.IsVisible(AceHighRow(AceHighBonusType::DealerJoker) + "/Arrow"));
    // The two ace-high rows differ only in the joker, so marking both would be wrong.
    EXPECT_FALSE(table.driver.IsVisible(AceHighRow(AceHighBonusType::DealerNoJoker) + "/Arrow"));
}

}  // namespace
}  // namespace paigow::table
