#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "save/GlobalsAccessor.h"
#include "table/round/BetHandler.h"
#include "table/round/StakeTable.h"

namespace paigow::table {
namespace {

using test::RoundStage;
using test::StakeTable;
using test::StakeView;
using Mode = rules::PaiGowPlayMode;

// A dealer with nothing better than jack high, and a player with two pairs
// and two kings to spare: with kings low the player takes both hands.
constexpr std::string_view WeakDealer = "2d 3c 4s 6d 8h Tc Js";
constexpr std::string_view StrongPlayer = "Kh Kd As Ad Qc Qs 7h";

// The stake laid out when the table opens: 900 on the play spot, 100 on the
// side spot.
constexpr double PlayBet = 900;
constexpr double SideBet = 100;
constexpr double Staked = PlayBet + SideBet;

// Long enough for a whole round at the quickest speed, with room to spare.
constexpr int MaxRoundFrames = 3000;

// What the player keeps tapping.
enum class Control {
    Chip,              // the picker's 100 chip
    ActiveSpot,        // the play spot, the one chips go to
    SideSpot,          // the table's side spot
    ChipOnActiveSpot,  // the topmost chip lying on the play spot
    Doubling,          // the x2 button
};

struct Tapping {
    RoundStage during;
    Control control;
};

struct LockCase {
    const char* name;
    // Every frame of a stage of the round, the next of the controls for that stage.
    std::vector<Tapping> taps;
    double balance;
};

// A case played at one of the two tables.
struct LockRun {
    LockCase tapping;
    Mode table;
};

std::string NameOf(const LockRun& run) {
    return std::string(run.tapping.name) +
           (run.table == Mode::FaceUp ? "_FaceUpTable" : "_RegularTable");
}

void PrintTo(const LockRun& run, std::ostream* out) {
    *out << NameOf(run);
}

// A control that does not take the tap (hidden, covered, not interactable)
// lets the frame pass: the player cannot change the bet through it either.
void Tap(StakeTable& table, Control control) {
    switch (control) {
        case Control::Chip:
            table.TryTap("Chip_100");
            return;
        case Control::ActiveSpot:
            table.TryTap(StakeTable::SpotButton(BetHolder::Type::Play));
            return;
        case Control::SideSpot:
            table.TryTap(StakeTable::SpotButton(table.SideSpot()));
            return;
        case Control::ChipOnActiveSpot:
            table.TryTap(table.TopChipOn(BetHolder::Type::Play));
            return;
        case Control::Doubling:
            table.TryTap("X2Button");
            return;
    }
}

// Plays the dealt round to the end of its payout: the player sets kings low
// as soon as the split button shows, and all along keeps tapping the
// controls of the case in the stage of the round they are listed for.
void PlayTapping(StakeTable& table, const std::vector<Tapping>& taps) {
    bool split = false;
    std::size_t turn = 0;
    for (int i = 0; i < MaxRoundFrames && table.stage != RoundStage::Betting; ++i) {
        if (!split && table.stage == RoundStage::CardsOut &&
            table.Driver().IsVisible("SplitButton")) {
            try {
                table.screen.PickLowHand("Kh", "Kd");
            } catch (const std::runtime_error& error) {
                ADD_FAILURE() << "frame " << table.frame
                              << ": the kings cannot be picked: " << error.what();
                return;
            }
            table.screen.TapSplit();
            split = true;
            continue;
        }
        std::vector<Control> now;
        for (const Tapping& tap : taps)
            if (tap.during == table.stage) now.push_back(tap.control);
        if (now.empty()) {
            table.Step();
        } else {
            Tap(table, now[turn++ % now.size()]);
        }
    }
}

class StakeLock : public testing::TestWithParam<LockRun> {};

TEST_P(StakeLock, TapsFromTheAcceptedDealUntilThePayoutEndsChangeNothing) {
    const LockCase& c = GetParam().tapping;
    StakeTable table({.table = GetParam().table, .balance = c.balance});
    const BetHandler bets(table.screen.Context());
    bets.SetPlayBet(PlayBet);
    bets.SetBet(table.SideSpot(), SideBet);
    table.Open();
    table.Driver().StepSeconds(1);
    const StakeView laidOut = table.Stake();
    ASSERT_EQ(laidOut.playChips, (std::vector<double>{500, 100, 100, 100, 100}));
    ASSERT_EQ(laidOut.sideChips, (std::vector<double>{100}));

    table.screen.StackNextDeal(WeakDealer, StrongPlayer);
    ASSERT_TRUE(table.TryTap("DealButton"));
    ASSERT_EQ(table.stage, RoundStage::PickerFolding);
    PlayTapping(table, c.taps);
    ASSERT_EQ(table.stage, RoundStage::Betting) << "the round never ended";

    EXPECT_GE(table.lowestBalance, 0);
    ASSERT_TRUE(table.stakeAtDeal.has_value());
    EXPECT_EQ(*table.stakeAtDeal, laidOut) << "the stake as the round was dealt";
    ASSERT_EQ(table.debits.size(), 1u);
    EXPECT_EQ(table.debits[0].amount, Staked) << "the debit at the deal";
    ASSERT_EQ(table.results.size(), 1u);
    const rules::WinLoseData& result = table.results[0];
    EXPECT_EQ(result.totalWager, Staked) << "the wager the round was settled on";
    EXPECT_EQ(result.type, rules::WinLoseType::PlayerWin);

    StakeView atResult = laidOut;
    atResult.balance = c.balance - Staked;
    ASSERT_TRUE(table.stakeAtResult.has_value());
    EXPECT_EQ(*table.stakeAtResult, atResult) << "the stake as the result was announced";

    // The automatic rebet lays the same stake out again.
    table.Driver().StepSeconds(1);
    StakeView next = laidOut;
    next.balance = c.balance - Staked + result.total;
    EXPECT_EQ(table.Stake(), next) << "the stake for the next round";
}

// clang-format off
const LockCase LockCases[] = {
    // A stake of the whole balance: one chip more could not be paid.
    {"ChipWhileThePickerFolds", {{RoundStage::PickerFolding, Control::Chip}}, Staked},
    // The active spot gives its top chip back when tapped.
    {"ActiveSpotWhileThePickerFolds", {{RoundStage::PickerFolding, Control::ActiveSpot}}, Staked},
    {"ChipOnTheActiveSpotWhileThePickerFolds",
     {{RoundStage::PickerFolding, Control::ChipOnActiveSpot}}, Staked},
    // The first tap would make it the active spot, the next take its chip back.
    {"SideSpotWhileThePickerFolds", {{RoundStage::PickerFolding, Control::SideSpot}}, Staked},
    // A raised play bet brings the x2 button back; pressed after the split
    // it would double the bet the showdown settles.
    {"DoublingBroughtBackByAChipWhileThePickerFolds",
     {{RoundStage::PickerFolding, Control::Chip}, {RoundStage::ShowingDown, Control::Doubling}}, 10 * Staked},
    {"ChipsSpotsAndDoublingWhileTheCardsAreOut",
     {{RoundStage::CardsOut, Control::Chip}, {RoundStage::CardsOut, Control::ActiveSpot},
      {RoundStage::CardsOut, Control::SideSpot}, {RoundStage::CardsOut, Control::ChipOnActiveSpot},
      {RoundStage::CardsOut, Control::Doubling}}, Staked},
    {"ChipsSpotsAndDoublingAfterTheSplit",
     {{RoundStage::ShowingDown, Control::Chip}, {RoundStage::ShowingDown, Control::ActiveSpot},
      {RoundStage::ShowingDown, Control::SideSpot}, {RoundStage::ShowingDown, Control::ChipOnActiveSpot},
      {RoundStage::ShowingDown, Control::Doubling}}, Staked},
    {"ChipDuringThePayout", {{RoundStage::PayingOut, Control::Chip}}, Staked},
    {"ActiveSpotDuringThePayout", {{RoundStage::PayingOut, Control::ActiveSpot}}, Staked},
    {"SideSpotDuringThePayout", {{RoundStage::PayingOut, Control::SideSpot}}, Staked},
    {"ChipOnTheActiveSpotDuringThePayout", {{RoundStage::PayingOut, Control::ChipOnActiveSpot}}, Staked},
    {"DoublingBroughtBackByASpotDuringThePayout",
     {{RoundStage::PayingOut, Control::ActiveSpot}, {RoundStage::PayingOut, Control::Doubling}}, 10 * Staked},
};
// clang-format on

std::vector<LockRun> AtBothTables() {
    std::vector<LockRun> runs;
    for (const LockCase& c : LockCases) {
        for (const Mode table : {Mode::Regular, Mode::FaceUp}) runs.push_back({c, table});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Taps, StakeLock, testing::ValuesIn(AtBothTables()),
                         [](const testing::TestParamInfo<LockRun>& param) {
                             return NameOf(param.param);
                         });

}  // namespace
}  // namespace paigow::table
