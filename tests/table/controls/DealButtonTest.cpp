/*
 * Checks what a tap on the deal button leads to: a refusal that leaves the picker open and the
 * money alone, or a deal that folds the picker and takes the stake once OnPressed goes out. The
 * tests set the stake by tapping chips or directly through a BetHandler, tap the button, let the
 * picker settle and then compare the announced events, the balance and the visible nodes. With no
 * round behind the table, they raise the events of the round themselves or call FinishRound. Most
 * of the waiting is done by SettlePicker, because an open picker delays the start of the round
 * until its fold ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/controls/ControlsTable.h"
#include "table/controls/DealButton.h"
#include "shell/GameSpeed.h"
#include "table/round/BetHandler.h"
#include "table/round/Dealer.h"
#include "table/round/SplitButton.h"

namespace paigow::table {
namespace {

using test::ControlsTable;

// What the deal button announced, in order.
struct DealEvents {
    // The callbacks hold this object's address, so it has to stay where it was built for as long
    // as it is subscribed. The tests create it after Open, which keeps anything raised during
    // loading out of the list.
    explicit DealEvents(engine::Context& context) {
        auto& deal = context.Shared<DealButton>();
        subscriptions.Add(deal.OnPrepareForNextRound, [this] { names.push_back("Prepare"); });
        subscriptions.Add(deal.OnJustPressed, [this](bool) { names.push_back("JustPressed"); });
        subscriptions.Add(deal.OnPressedPreparation, [this] { names.push_back("Preparation"); });
        subscriptions.Add(deal.OnPressed, [this] { names.push_back("Pressed"); });
        subscriptions.Add(deal.OnNoBetSet, [this] { names.push_back("NoBetSet"); });
        subscriptions.Add(deal.OnNotEnoughChips, [this] { names.push_back("NotEnoughChips"); });
    }
    std::vector<std::string> names;
    engine::SubscriptionSet subscriptions;
};

TEST(DealButtonTest, ChipsThenDealFoldsThePickerAndOnlyThenTakesTheStake) {
    ControlsTable table({.balance = 10000});
    table.Open();
    DealEvents events(table.Context());
    table.driver.Tap(ControlsTable::Chip(100));
    table.driver.Tap(ControlsTable::Chip(500));
    // Both chips land on the play spot and add up, 100 + 500; the balance stays at 10000 until the
    // fold is over.
    EXPECT_EQ(table.PlayBet(), 600);

    table.driver.Tap("DealButton");
    EXPECT_FALSE(table.driver.IsVisible("DealButton"));
    EXPECT_EQ(events.names, (std::vector<std::string>{"Prepare", "JustPressed", "Preparation"}));
    EXPECT_EQ(table.Globals().Money(), 10000) << "the round starts when the picker has folded";

    table.SettlePicker();
    EXPECT_EQ(events.names.back(), "Pressed");
    EXPECT_FALSE(table.Context().Shared<ChipNavigation>().isExtended);
    EXPECT_EQ(table.Globals().Money(), 9400);
    // Longer than the 0.75 s a balance change may take to count, so the label has reached its
    // final amount.
    table.driver.StepSeconds(0.8f);
    EXPECT_EQ(table.driver.Text("MoneyText"), "$9,400");

    // The button comes back only when the payout is over.
    table.Context().Shared<BetHandler>().OnWinLose.Raise(rules::WinLoseData{});
    // The result alone must not bring the button back; the step gives it a frame in which it could
    // wrongly appear.
    table.driver.Step();
    EXPECT_FALSE(table.driver.IsVisible("DealButton"));
    table.Context().Shared<ChipSelectionLogic>().OnPayoutHandled.Raise();
    table.driver.Step();
    EXPECT_TRUE(table.driver.IsVisible("DealButton"));
}

// Each case stores its bets directly and deals them unchanged. The total is compared with the
// balance of 10000 and may equal it: 9000 + 1000 is dealt, while 100 + 9950 = 10050 is refused.
// The side bet that counts is the Fortune Bonus on the regular table and the Ace-High Bonus on the
// face-up one. A play bet of 0.5 is treated like no bet, whatever lies on the side.
TEST(DealButtonTest, RefusesWhatTheBalanceOrTheBetCannotCover) {
    const struct {
        const char* what;
        rules::PaiGowPlayMode table;
        double play;
        double fortuneBonus;
        double aceHigh;
        const char* refusal;  // null: dealt
    } cases[] = {
        {"nothing bet", rules::PaiGowPlayMode::Regular, 0, 0, 0, "NoBetSet"},
        {"below the minimum play bet", rules::PaiGowPlayMode::Regular, 0.5, 0, 0, "NoBetSet"},
        {"only a side bet", rules::PaiGowPlayMode::Regular, 0, 500, 0, "NoBetSet"},
        {"play covered, Fortune Bonus on top not", rules::PaiGowPlayMode::Regular, 100, 9950, 0,
         "NotEnoughChips"},
        {"play covered, Ace-High Bonus on top not", rules::PaiGowPlayMode::FaceUp, 100, 0, 9950,
         "NotEnoughChips"},
        {"the whole balance", rules::PaiGowPlayMode::Regular, 9000, 1000, 0, nullptr},
        {"the other table's side bet does not count", rules::PaiGowPlayMode::Regular, 100, 0, 9950,
         nullptr},
        {"the other table's side bet does not count", rules::PaiGowPlayMode::FaceUp, 100, 9950, 0,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControlsTable table({.balance = 10000, .table = c.table});
        BetHandler bets(table.Context());
        // Open selects the table as well, but only after the bets are stored; here it is already
        // selected when they are set.
        table.Globals().SetSelectedTable(c.table);
        bets.SetPlayBet(c.play);
        bets.SetFortuneBonusBet(c.fortuneBonus);
        bets.SetAceHighBonusBet(c.aceHigh);
        table.Open();
        DealEvents events(table.Context());

        table.driver.Tap("DealButton");
        table.SettlePicker();
        EXPECT_EQ(table.CountOf("SND_BUTTON1"), 1);
        // Stops the case before the indexing below could read past the end of a short list.
        ASSERT_GE(events.names.size(), 3u);
        EXPECT_EQ(events.names[0], "Prepare");
        if (c.refusal == nullptr) {
            EXPECT_EQ(events.names.back(), "Pressed");
            EXPECT_FALSE(table.driver.IsVisible("DealButton"));
            EXPECT_EQ(table.notEnoughCredits.shown, 0);
            continue;
        }
        // A refusal takes the place of Preparation, so the fold never starts and Pressed never
        // follows.
        EXPECT_EQ(events.names, (std::vector<std::string>{"Prepare", "JustPressed", c.refusal}));
        EXPECT_TRUE(table.driver.IsVisible("DealButton"));
        EXPECT_TRUE(table.Context().Shared<ChipNavigation>().isExtended);
        // The comparison yields 1 or 0, so the popup must have shown once for missing chips and
        // not at all for a missing bet.
        EXPECT_EQ(table.notEnoughCredits.shown, std::string(c.refusal) == "NotEnoughChips");
        EXPECT_EQ(table.Globals().Money(), 10000);
    }
}

TEST(DealButtonTest, WithoutAutomaticRebetTheNextRoundNeedsChipsOnTheSpotsAgain) {
    ControlsTable table({.balance = 10000, .autoRebet = false});
    table.Open();
    DealEvents events(table.Context());
    table.driver.Tap("DealButton");
    // No settling is needed before this check, since a refusal is announced within the tap and
    // nothing folds.
    EXPECT_EQ(events.names.back(), "NoBetSet") << "nothing laid out yet";

    table.driver.Tap(ControlsTable::Chip(100));
    table.driver.Tap("DealButton");
    table.SettlePicker();
    EXPECT_EQ(events.names.back(), "Pressed");

    table.FinishRound();
    // The rebet rule leaves the spots waiting for the player.
    table.Context().Shared<ChipSelectionLogic>().OnPrepareRebet.Raise();
    // The stake of the last round is still stored, which proves that the refusal below comes from
    // the empty spot and not from a zero bet.
    ASSERT_EQ(table.PlayBet(), 100);
    table.driver.Tap("DealButton");
    EXPECT_EQ(events.names.back(), "NoBetSet") << "the bet is stored but no chips lie there";

    table.driver.Tap(ControlsTable::SpotName);  // opens the folded picker
    table.SettlePicker();
    // The chip adds to the stored 100, so the second round stakes 200.
    table.driver.Tap(ControlsTable::Chip(100));
    table.driver.Tap("DealButton");
    table.SettlePicker();
    EXPECT_EQ(events.names.back(), "Pressed");
    // First stake 100, second 200, and the round ended by hand pays nothing back: 9700 remains.
    EXPECT_EQ(table.Globals().Money(), 10000 - 100 - 200);
}

// The switch is read at the moment the button appears and kept until it appears again. Turning it
// off during a round therefore counts from the next round, and turning it on while the button is
// shown changes nothing yet.
TEST(DealButtonTest, AutomaticRebetIsTakenFromTheSwitchWhenTheButtonComesBack) {
    ControlsTable table({.balance = 10000, .autoRebet = true});
    BetHandler(table.Context()).SetPlayBet(100);
    table.Open();
    DealEvents events(table.Context());
    table.driver.Tap("DealButton");
    table.SettlePicker();
    EXPECT_EQ(events.names.back(), "Pressed") << "rebet on: the stored bet is dealt";

    table.Globals().SetAutoRebetOn(false);  // in the options, mid-round
    table.FinishRound();
    table.driver.Tap("DealButton");
    EXPECT_EQ(events.names.back(), "NoBetSet");

    table.Globals().SetAutoRebetOn(true);  // the button is shown: not read again yet
    table.driver.Tap("DealButton");
    EXPECT_EQ(events.names.back(), "NoBetSet");
}

TEST(DealButtonTest, DealWithThePickerAlreadyFoldedStartsAtOnce) {
    ControlsTable table({.balance = 10000});
    BetHandler(table.Context()).SetPlayBet(250);
    table.Open();
    // A tap on this layer folds the picker without dealing.
    table.driver.Tap("ChipReturnLayer");
    table.SettlePicker();
    ASSERT_FALSE(table.Context().Shared<ChipNavigation>().isExtended);

    table.driver.Tap("DealButton");
    // Checked right after the tap, with no settling: there is no fold to wait for, so the 250 is
    // gone at once.
    EXPECT_EQ(table.Globals().Money(), 9750);
}

// The expected times are 0.2 s for the arrows plus 0.5 s times a factor that falls with faster
// play: 0.2 + 0.5 x 0.3 = 0.35, 0.2 + 0.5 x 0.6 = 0.5 and 0.2 + 0.5 x 1 = 0.7. The arrows' share
// does not scale.
TEST(DealButtonTest, TheFoldThatStartsTheRoundFollowsTheGameSpeed) {
    const struct {
        shell::GameSpeed::SpeedType speed;
        float seconds;  // arrows fade 0.2 s, then the fold takes 0.5 s x speed
    } cases[] = {{shell::GameSpeed::SpeedType::SuperFast, 0.35f},
                 {shell::GameSpeed::SpeedType::Fast, 0.5f},
                 {shell::GameSpeed::SpeedType::Normal, 0.7f}};
    for (const auto& c : cases) {
        ControlsTable table({.balance = 10000});
        shell::GameSpeed(table.Context()).SetCurrentSpeedType(c.speed);
        BetHandler(table.Context()).SetPlayBet(100);
        table.Open();
        // Stays negative if the round never starts, which makes the difference below negative and
        // fails the check.
        double pressedAt = -1;
        table.Context().Shared<DealButton>().OnPressed.Subscribe(
            [&] { pressedAt = table.driver.GetApp().GetClock().Time(); });
        table.driver.Tap("DealButton");
        // Read after the tap returns, so frames spent on the tap itself are not counted; the
        // tolerance of three frames absorbs such offsets.
        const double tappedAt = table.driver.GetApp().GetClock().Time();
        table.SettlePicker();
        const double took = pressedAt - tappedAt;
        EXPECT_NEAR(took, c.seconds, 3 * table.driver.FrameSeconds()) << static_cast<int>(c.speed);
    }
}

// Two rounds are needed because the lock has two ways to open, the split and the forced push, and
// each has to be seen releasing a button that a deal has just locked. The second deal needs no new
// chips, since automatic rebet is on by default and the stake of 100 is still stored.
TEST(DealButtonTest, LockedButtonsWaitForTheSplitOrTheForcedPush) {
    ControlsTable table({.balance = 10000});
    BetHandler(table.Context()).SetPlayBet(100);
    table.Open();
    engine::Node& locked = table.driver.Get(ControlsTable::LockedButtonName);
    ASSERT_TRUE(locked.Interactable());

    table.driver.Tap("DealButton");
    // The lock is checked after the fold, when the round has really started.
    table.SettlePicker();
    EXPECT_FALSE(locked.Interactable());
    table.Context().Shared<SplitButton>().OnPressed.Raise();
    EXPECT_TRUE(locked.Interactable());

    table.FinishRound();
    table.driver.Tap("DealButton");
    table.SettlePicker();
    EXPECT_FALSE(locked.Interactable());
    table.Context().Shared<Dealer>().OnForcePush.Raise();
    EXPECT_TRUE(locked.Interactable());
}

}  // namespace
}  // namespace paigow::table
