#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "save/GlobalsAccessor.h"
#include "table/round/StakeTable.h"

namespace paigow::table {
namespace {

using test::RoundStage;
using test::StakeTable;
using Mode = rules::PaiGowPlayMode;
using LoadTarget = shell::ILoadingScreenLoader::LoadTarget;

// A dealer with nothing better than jack high, and a player with two pairs
// and two kings to spare: with kings low the player takes both hands.
constexpr std::string_view WeakDealer = "2d 3c 4s 6d 8h Tc Js";
constexpr std::string_view StrongPlayer = "Kh Kd As Ad Qc Qs 7h";

constexpr int MaxRoundFrames = 3000;

bool RoundUnsettled(RoundStage stage) {
    return stage == RoundStage::PickerFolding || stage == RoundStage::CardsOut ||
           stage == RoundStage::ShowingDown;
}

struct BackCase {
    const char* name;
    Mode table;
    std::string_view dealer;
    std::string_view player;
    // Empty at a forced push: the player never splits.
    std::string_view lowFirst;
    std::string_view lowSecond;
    rules::WinLoseType outcome;
};

void PressBackAllRound(const BackCase& c) {
    StakeTable table({.table = c.table});
    table.Open();
    ASSERT_TRUE(table.TryTap("Chip_100"));
    table.Driver().StepSeconds(0.5f);
    const double balance = table.Globals().Money();

    table.screen.StackNextDeal(c.dealer, c.player);
    ASSERT_TRUE(table.TryTap("DealButton"));
    bool split = false;
    for (int i = 0; i < MaxRoundFrames && table.results.empty(); ++i) {
        if (!c.lowFirst.empty() && !split && table.Driver().IsVisible("SplitButton")) {
            table.screen.PickLowHand(c.lowFirst, c.lowSecond);
            table.screen.TapSplit();
            split = true;
            continue;
        }
        table.PressBack();
    }
    EXPECT_EQ(split, !c.lowFirst.empty());
    const auto early =
        std::find_if(table.leaves.begin(), table.leaves.end(),
                     [](const StakeTable::Leave& leave) { return RoundUnsettled(leave.during); });
    EXPECT_TRUE(early == table.leaves.end())
        << "the game tried to leave before the round was credited, first at frame " << early->frame
        << ", during " << early->during << " ("
        << std::count_if(
               table.leaves.begin(), table.leaves.end(),
               [](const StakeTable::Leave& leave) { return RoundUnsettled(leave.during); })
        << " presses taken)";

    // The round settled and was credited as usual.
    ASSERT_EQ(table.results.size(), 1u);
    EXPECT_EQ(table.results[0].type, c.outcome);
    EXPECT_EQ(table.Globals().Money(), balance - 100 + table.results[0].total);

    // Now back leaves.
    table.PressBack();
    ASSERT_FALSE(table.leaves.empty());
    EXPECT_EQ(table.leaves.back().target, LoadTarget::Lobby);
}

// The player keeps pressing back from the accepted deal on, and sets kings
// low as soon as the split button shows. Leaving before the round is settled
// and credited would lose the stake; afterwards back leaves the table.
TEST(BackKeyDuringARound, IsRefusedFromTheDealUntilTheRoundIsCreditedThenLeaves) {
    const BackCase cases[] = {
        {"regular table", Mode::Regular, WeakDealer, StrongPlayer, "Kh", "Kd",
         rules::WinLoseType::PlayerWin},
        {"face-up table", Mode::FaceUp, WeakDealer, StrongPlayer, "Kh", "Kd",
         rules::WinLoseType::PlayerWin},
        // Ace-high pai gow for the dealer: the round is pushed without a split.
        {"face-up forced push", Mode::FaceUp, "X Kd 9h 7s 5c 3d 2h", "Ks Kc As Ad Qc Qs 7h", "", "",
         rules::WinLoseType::Push},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.name);
        PressBackAllRound(c);
    }
}

}  // namespace
}  // namespace paigow::table
