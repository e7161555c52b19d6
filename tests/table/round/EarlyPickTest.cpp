#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardNotation.h"
#include "table/TableScreen.h"
#include "table/round/CardUI.h"
#include "table/round/Hand.h"

namespace paigow::table {
namespace {

using test::TableScreen;
using Mode = rules::PaiGowPlayMode;

// A dealer with nothing better than jack high, and a player with two pairs
// and two kings to spare: with kings low the player takes both hands. The
// kings are the player's first two cards, the first to turn.
constexpr std::string_view WeakDealer = "2d 3c 4s 6d 8h Tc Js";
constexpr std::string_view StrongPlayer = "Kh Kd As Ad Qc Qs 7h";

// The card shows its face and has finished turning.
bool FaceUpAndStill(TableScreen& table, std::string_view card) {
    const CardUI& ui = table.CardObject(card);
    return ui.FaceShown() && ui.cardRevealed;
}

bool SomeCardFaceDown(Hand& hand) {
    return std::any_of(hand.Cards().begin(), hand.Cards().end(),
                       [](const CardUI* card) { return !card->FaceShown(); });
}

std::vector<std::int32_t> Ids(const cards::CardList& cards) {
    std::vector<std::int32_t> ids;
    for (const cards::CardPtr& card : cards) ids.push_back(card->GlobalId());
    std::sort(ids.begin(), ids.end());
    return ids;
}

struct EarlyPickCase {
    const char* name;
    Mode table;
    // The hand with cards still turning when the player picks.
    bool dealersCards;
};

void PickWhileCardsTurn(const EarlyPickCase& c) {
    TableScreen table({.table = c.table});
    table.Open();
    table.TapChip(100);
    table.StackNextDeal(WeakDealer, StrongPlayer);
    table.TapDeal();
    ASSERT_TRUE(table.driver.StepUntil(
        [&] {
            return FaceUpAndStill(table, "Kh") && FaceUpAndStill(table, "Kd") &&
                   (!c.dealersCards || table.Count("OnPlayerHandRevealed") > 0);
        },
        1200));
    table.driver.Tap(table.SlotShowing("Kh"));
    table.driver.Tap(table.SlotShowing("Kd"));
    Hand& turning = c.dealersCards ? table.DealerHand() : table.PlayerHand();
    ASSERT_TRUE(SomeCardFaceDown(turning)) << "the pick came after the cards had turned";
    ASSERT_FALSE(table.driver.IsVisible("SplitButton")) << "the pick came after the button";

    ASSERT_TRUE(table.WaitForSplit());
    EXPECT_GT(table.Lift("Kh"), 0);
    EXPECT_GT(table.Lift("Kd"), 0);
    table.TapSplit();
    EXPECT_EQ(table.Count("SplitButton.OnPressed"), 1);
    EXPECT_EQ(table.Count("OnTriggerTooltipWiggle"), 0);
    EXPECT_FALSE(table.driver.IsVisible("SplitButton"));
    ASSERT_TRUE(table.WaitForResult()) << "the split was refused";

    EXPECT_EQ(Ids(table.PlayerHand().LowHand()),
              Ids({cards::CardNotation::Parse("Kh"), cards::CardNotation::Parse("Kd")}));
    EXPECT_EQ(table.result->lowHandCombiType, cards::CardCombination::Type::Pair);
    EXPECT_EQ(table.result->type, rules::WinLoseType::PlayerWin);
}

// The player picks two cards while the table is still turning cards, before
// the split button shows: the button takes that pick when it appears.
TEST(EarlyPick, TwoCardsPickedBeforeTheSplitButtonShowsAreTheLowHandItSets) {
    const EarlyPickCase cases[] = {
        {"regular table, while the player's last cards turn", Mode::Regular, false},
        {"face-up table, while the dealer's cards turn", Mode::FaceUp, true},
    };
    for (const EarlyPickCase& c : cases) {
        SCOPED_TRACE(c.name);
        PickWhileCardsTurn(c);
    }
}

}  // namespace
}  // namespace paigow::table
