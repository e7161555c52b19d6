#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "save/GlobalsAccessor.h"
#include "table/round/HouseWayButton.h"
#include "table/round/StakeTable.h"

namespace paigow::table {
namespace {

using test::RoundStage;
using test::StakeTable;
using Mode = rules::PaiGowPlayMode;

constexpr double StartingBalance = 10000;
// The share of frames in which the player touches something.
constexpr double TouchChance = 0.4;
// Far longer than a round takes when the player splits at once; a round that
// runs longer is stuck.
constexpr int MaxRoundFrames = 2000;

enum class Touch {
    Chip100,
    Chip500,
    Chip1000,
    PlaySpot,
    SideSpot,
    ChipOnPlaySpot,
    ChipOnSideSpot,
    Doubling,
    Deal,
    Card,
    Split,
    HouseWay,
    BigWinOverlay,
    Back,
};

struct Weighted {
    Touch touch;
    int weight;
};

// Chips and spots about equally, so the bets wander up and down; enough of
// deal, split and house way that rounds get played, and the tap that closes
// the big-win overlay, which covers the whole table until tapped.
constexpr Weighted Touches[] = {
    {Touch::Chip100, 3},        {Touch::Chip500, 1},  {Touch::Chip1000, 1},
    {Touch::PlaySpot, 3},       {Touch::SideSpot, 2}, {Touch::ChipOnPlaySpot, 2},
    {Touch::ChipOnSideSpot, 1}, {Touch::Doubling, 1}, {Touch::Deal, 3},
    {Touch::Card, 5},           {Touch::Split, 4},    {Touch::HouseWay, 3},
    {Touch::BigWinOverlay, 1},  {Touch::Back, 1},
};

bool RoundRunning(RoundStage stage) {
    return stage == RoundStage::PickerFolding || stage == RoundStage::CardsOut ||
           stage == RoundStage::ShowingDown;
}

// A player who, each frame, by a seeded draw, touches nothing or one thing of
// the table, whatever the table is doing. Watches the money of every round.
class RandomPlayer {
public:
    RandomPlayer(Mode mode, std::uint64_t seedValue)
        : seed(seedValue), random(seedValue), table({.table = mode, .balance = StartingBalance}) {
        for (const Weighted& w : Touches) weights.push_back(w.weight);
        pick = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    }

    // Plays the frames, or until a round is stuck. A broken rule fails the
    // test naming the seed and the frame.
    void Play(int frames) {
        table.Open();
        while (table.frame < frames) {
            // The player buys chips when the balance cannot pay the smallest one.
            if (table.stage == RoundStage::Betting && table.Globals().Money() < 100)
                table.Globals().SetMoney(StartingBalance);
            if (chance(random) < TouchChance) {
                DoTouch(Touches[pick(random)].touch);
            } else {
                lastTouch = "nothing";
                table.Step();
            }
            if (!Check()) return;
        }
    }

    int RoundsSettled() const { return static_cast<int>(table.results.size()); }

private:
    void DoTouch(Touch touch) {
        switch (touch) {
            case Touch::Chip100:
                Tap("Chip_100");
                return;
            case Touch::Chip500:
                Tap("Chip_500");
                return;
            case Touch::Chip1000:
                Tap("Chip_1000");
                return;
            case Touch::PlaySpot:
                Tap(StakeTable::SpotButton(BetHolder::Type::Play));
                return;
            case Touch::SideSpot:
                Tap(StakeTable::SpotButton(table.SideSpot()));
                return;
            case Touch::ChipOnPlaySpot:
                lastTouch = "the top chip on the play spot";
                table.TryTap(table.TopChipOn(BetHolder::Type::Play));
                return;
            case Touch::ChipOnSideSpot:
                lastTouch = "the top chip on the side spot";
                table.TryTap(table.TopChipOn(table.SideSpot()));
                return;
            case Touch::Doubling:
                Tap("X2Button");
                return;
            case Touch::Deal:
                Tap("DealButton");
                return;
            case Touch::Card: {
                std::uniform_int_distribution<int> slot(0, 6);
                Tap("Canvas/Table/PlayerHand/CardHolder" + std::to_string(slot(random)));
                return;
            }
            case Touch::Split:
                Tap("SplitButton");
                return;
            case Touch::HouseWay:
                Tap(std::string(HouseWayButton::ButtonName));
                return;
            case Touch::BigWinOverlay:
                Tap("BigWinFader");
                return;
            case Touch::Back:
                lastTouch = "the back key";
                table.PressBack();
                return;
        }
    }

    void Tap(const std::string& name) {
        lastTouch = name;
        table.TryTap(name);
    }

    std::string Where() const {
        std::ostringstream out;
        out << "seed " << seed << ", frame " << table.frame << " (touched " << lastTouch
            << ", during " << table.stage << "): ";
        return out.str();
    }

    // Each broken rule fails the test once, at its first frame; the run goes
    // on to look for the others, unless the round is stuck.
    void Fail(bool& reported, const std::string& what) {
        if (!reported) ADD_FAILURE() << Where() << what;
        reported = true;
    }

    bool Check() {
        if (table.lowestBalance < 0) {
            std::ostringstream balance;
            balance << "the balance went down to " << table.lowestBalance;
            Fail(reportedBalance, balance.str());
        }
        for (; checkedLeaves < table.leaves.size(); ++checkedLeaves) {
            if (RoundRunning(table.leaves[checkedLeaves].during))
                Fail(reportedLeave, "the back key left the table before the round was credited");
        }
        for (; checkedResults < table.results.size(); ++checkedResults) {
            const rules::WinLoseData& result = table.results[checkedResults];
            const std::size_t debitsOfRound = table.debits.size() - checkedDebits;
            std::ostringstream round;
            round << "round " << checkedResults + 1;
            if (debitsOfRound != 1) {
                round << " was settled after " << debitsOfRound << " debits";
                Fail(reportedWager, round.str());
                checkedDebits = table.debits.size();
                continue;
            }
            const StakeTable::Debit& debit = table.debits[checkedDebits++];
            if (debit.amount != result.totalWager) {
                round << " was dealt at frame " << debit.frame << " for " << debit.amount
                      << " and settled on a wager of " << result.totalWager;
                Fail(reportedWager, round.str());
            }
        }
        if (!RoundRunning(table.stage)) {
            roundStart = -1;
        } else if (roundStart < 0) {
            roundStart = table.frame;
        } else if (table.frame - roundStart > MaxRoundFrames) {
            bool stuck = false;
            Fail(stuck, "the round dealt at frame " + std::to_string(roundStart) + " never ended");
            return false;
        }
        return true;
    }

    std::uint64_t seed;
    std::mt19937_64 random;
    std::uniform_real_distribution<double> chance{0.0, 1.0};
    std::vector<int> weights;
    std::discrete_distribution<std::size_t> pick;
    StakeTable table;
    std::string lastTouch = "nothing";
    std::size_t checkedLeaves = 0;
    std::size_t checkedResults = 0;
    std::size_t checkedDebits = 0;
    int roundStart = -1;
    bool reportedBalance = false;
    bool reportedLeave = false;
    bool reportedWager = false;
};

// Whatever is touched when, every deal takes from the balance exactly the
// wager its round is settled on, and the balance never goes below zero.
TEST(RandomTaps, EveryDealDebitsTheWagerItSettlesAndTheBalanceNeverGoesNegative) {
    constexpr int Frames = 2500;
    for (const Mode mode : {Mode::Regular, Mode::FaceUp}) {
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(mode == Mode::FaceUp ? "face-up table" : "regular table");
            RandomPlayer player(mode, seed);
            player.Play(Frames);
            // Enough rounds that the taps met every stage of a round.
            EXPECT_GE(player.RoundsSettled(), 3) << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace paigow::table
