#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "table/TableScreen.h"
#include "table/chips/AffordableChips.h"
#include "table/round/BetHandler.h"

namespace paigow::table {
namespace {

using test::TableScreen;

// The dealer has nothing better than jack high; two pairs take both hands.
constexpr std::string_view WeakSeven = "2d 3c 4s 6d 8h Tc Js";
constexpr std::string_view StrongSeven = "Kh Kd As Ad Qc Qs 7h";

// The chips of the picker's first slide, as a player sees them: which are dimmed.
std::vector<int> Dimmed(TableScreen& screen) {
    std::vector<int> dimmed;
    for (const int value : {100, 500, 1000, 5000, 25000}) {
        const engine::Color shown = screen.driver.Get("Chip_" + std::to_string(value)).GetColor();
        if (shown == AffordableChips::DimmedColor) {
            dimmed.push_back(value);
        } else {
            EXPECT_EQ(shown, engine::Color::White()) << value;
        }
    }
    return dimmed;
}

TEST(AffordableChipsTest, ChipsTheBalanceCannotCoverBeyondTheBetsAreDimmed) {
    TableScreen screen({.balance = 12000});
    screen.Open();
    EXPECT_EQ(Dimmed(screen), (std::vector<int>{25000}));

    screen.TapChip(5000);
    EXPECT_EQ(Dimmed(screen), (std::vector<int>{25000}));
    screen.TapChip(5000);
    // 2,000 left beside the 10,000 on the spot.
    EXPECT_EQ(Dimmed(screen), (std::vector<int>{5000, 25000}));

    // More chips bought (or won elsewhere) light the chips up again.
    screen.Globals().SetMoney(40000);
    EXPECT_EQ(Dimmed(screen), (std::vector<int>{}));
    screen.Globals().SetMoney(12000);
    EXPECT_EQ(Dimmed(screen), (std::vector<int>{5000, 25000}));
}

TEST(AffordableChipsTest, ARoundKeepsTheChipsAsDealtAndThePayoutLightsThemAgain) {
    TableScreen screen({.balance = 12000});
    screen.Open();
    screen.TapChip(5000);
    screen.TapChip(5000);
    screen.StackNextDeal(WeakSeven, StrongSeven);
    screen.TapDeal();
    ASSERT_TRUE(screen.WaitForSplit());
    // The stake has left the balance; the chips still show the deal's reckoning.
    EXPECT_EQ(screen.Globals().Money(), 2000);
    EXPECT_EQ(Dimmed(screen), (std::vector<int>{5000, 25000}));

    screen.driver.Tap("HouseWayButton");
    screen.TapSplit();
    ASSERT_TRUE(screen.WaitForResult());
    ASSERT_TRUE(
        screen.driver.StepUntil([&] { return !BetHandler(screen.Context()).BetsLocked(); }, 3600));
    // Won at even money less the commission; the bet stays on the spot for the next deal.
    const double left = screen.Globals().Money() - BetHandler(screen.Context()).CurrentDealCosts();
    ASSERT_GT(left, 5000);
    ASSERT_LT(left, 25000);
    EXPECT_EQ(Dimmed(screen), (std::vector<int>{25000}));
}

}  // namespace
}  // namespace paigow::table
