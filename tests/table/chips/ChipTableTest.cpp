/*
 * Runs the table screen under a headless driver and checks how chips, stored bets, balance,
 * labels, sounds and the dealer figure agree before, during and after a round. A ChipTable owns
 * the screen, reads stacks straight from the node tree and counts payout events. Tests put stored
 * bets and options in place before Open, because the opening lay-out works from them, then tap
 * chips or play a round with stacked cards. PlayRound stops at the result; the payout that follows
 * is seen by waiting first for the stacked winnings and then for the end of the payout. Steps of
 * simulated time between action and check let flying chips land.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cards/CardCombination.h"
#include "economy/INotEnoughCreditsPopup.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "rules/SettleTestHands.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "table/TableScreen.h"
#include "table/chips/ChipChange.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/ChipSelectionLogic.h"
#include "shell/CurrencyFormatter.h"
#include "table/chips/X2Button.h"
#include "table/controls/DealButton.h"
#include "table/presentation/DealerAnimation.h"
#include "table/round/BetHandler.h"
#include "table/round/Dealer.h"
#include "table/round/Hand.h"

namespace paigow::table {
namespace {

using test::TableScreen;

// A dealer with nothing better than jack high, and a player with two pairs
// and two kings to spare: with kings low the player takes both hands.
constexpr std::string_view WeakSeven = "2c 3d 4h 5s 8c 9d Jh";
// Three pairs, so the low pick decides the outcome: kings low leaves aces and queens high, while
// aces low leaves only kings and queens, which a straight beats.
constexpr std::string_view StrongSeven = "Kh Kd As Ad Qc Qs 7h";
// A straight for the dealer's high hand: aces low win the low hand, the
// player's two pairs lose the high one.
constexpr std::string_view StraightSeven = "2c 3d 4h 5s 6c 9d Jh";
// No pair, no straight, no flush: the house way leaves an ace-high high hand.
constexpr std::string_view AceHighSeven = "As Kd 9h 7s 5c 3d 2h";
// The same ranks as StrongSeven in other suits. AceHighSeven already holds the ace of spades and
// the king of diamonds, and the two hands of one deal must not share a card.
constexpr std::string_view PairsBesideAceHigh = "Kh Kc Ah Ad Qc Qs 7h";
// Jack-nine low over an eight-high high hand is a foul.
constexpr std::string_view FoulSeven = "2d 3c 4s 6h 8d 9s Jc";
// Three kings win the Fortune Bonus (3 to 1) and, set high, both hands
// against a jack-high dealer.
constexpr std::string_view TripsSeven = "Kh Kd Ks 2c 5d 8h Jc";
// Stands in for WeakSeven against TripsSeven, which holds the two of clubs itself; here the two is
// a spade, so no card appears twice in the deal.
constexpr std::string_view JackHighSeven = "2s 3d 4h 6s 8c 9d Jh";

// In a round's low-hand pick: the player's set hand (low / high) is a foul.
constexpr std::string_view FoulPick = "foul";

// Takes the place of the real popup and only counts the requests to show it, so a test can tell
// one request from none or from several.
class CountingPopup final : public economy::INotEnoughCreditsPopup {
public:
    void Show() override { ++shown; }
    int shown = 0;
};

// What a player sees of one chip on the table.
struct ShownChip {
    double value;
    // Position relative to the spot's Stack node. The x tells the column (-30 own chips beside
    // winnings, 0 own chips alone, 30 winnings) and the y the height within it.
    float x;
    float y;
    bool shadow;
};

// Reads the denomination from the sprite name, so "chip_500" gives 500. The search is pinned to
// position 0, which makes it a starts-with test; another name gives 0, and a prefix without a
// number after it makes std::stod throw.
double ValueOfSprite(const std::string& sprite) {
    const std::string prefix = "chip_";
    if (sprite.rfind(prefix, 0) != 0) return 0;
    return std::stod(sprite.substr(prefix.size()));
}

// The fixture these tests share. It is built closed: stored bets and globals are set first, then
// Open is called.
class ChipTable {
public:
    explicit ChipTable(TableScreen::Options options = {}) : screen(options) {
        // Registered before Open and by reference, so requests made by the table count up in the
        // popup member that the tests read.
        screen.Context().ProvideReference<economy::INotEnoughCreditsPopup>(popup);
        auto& chips = screen.Context().Shared<ChipSelectionLogic>();
        listeners.Add(chips.OnWinsStacked, [this] { ++winsStacked; });
        // The picker check has to run inside the event. With automatic rebet on, chips are soon
        // laid out again, and a check made after further steps would find them on the spots.
        listeners.Add(chips.OnPayoutHandled, [this] {
            ++payoutsHandled;
            backInPickerAtPayoutEnd = AllChipsBackInPicker();
        });
    }

    void Open() { screen.Open(); }
    // Makes a new handler for each call. A bet set through one handler is read back through the
    // next, so what the tests rely on lives in the context and not in the handler.
    BetHandler Bets() { return BetHandler(screen.Context()); }
    save::GlobalsAccessor& Globals() { return screen.Globals(); }
    engine::HeadlessDriver& Driver() { return screen.driver; }

    // Gives the path below the canvas, which is the form Tap takes. The node look-ups put
    // "Canvas/" in front of it themselves.
    static std::string Spot(std::string_view name) { return "BetSpots/" + std::string(name); }

    // The chips lying on a spot (its winnings included), bottom first.
    std::vector<ShownChip> ChipsOn(std::string_view spot) {
        std::vector<ShownChip> shown;
        const engine::Node& stack = Driver().Get("Canvas/" + Spot(spot) + "/Stack");
        for (std::size_t i = 0; i < stack.ChildCount(); ++i) {
            const engine::Node& chip = stack.Child(i);
            // Inactive children are skipped, so a chip object that is hidden but still hangs under
            // the stack does not count as lying there.
            if (!chip.ActiveInHierarchy()) continue;
            // A chip without a Shadow child counts as one that shows none.
            const engine::Node* shadow = chip.FindChild("Shadow");
            shown.push_back({ValueOfSprite(chip.Image()), chip.LocalPosition().x,
                             chip.LocalPosition().y,
                             shadow != nullptr && shadow->ActiveInHierarchy()});
        }
        return shown;
    }

    // The denominations of the chips of one column of a spot (x = -30, 0 or 30).
    std::vector<double> ColumnOn(std::string_view spot, float x) {
        std::vector<double> values;
        for (const ShownChip& chip : ChipsOn(spot)) {
            // Columns are 30 apart, so half a unit allows for rounding without mixing them up. A
            // chip still in flight sideways falls outside and is left out, which is why callers
            // let time pass first.
            if (std::fabs(chip.x - x) < 0.5f) values.push_back(chip.value);
        }
        return values;
    }

    std::string Label(std::string_view spot) {
        return Driver().Get("Canvas/" + Spot(spot) + "/HolderRect/Value").Text();
    }

    // Every chip object that is not the picker's own is hidden in the stack of
    // its denomination, and nothing lies at the dealer.
    bool AllChipsBackInPicker() {
        bool ok = true;
        // A std::function, because the lambda has to call itself by name to walk down the tree.
        std::function<void(const engine::Node&)> visit = [&](const engine::Node& n) {
            const auto* chip = n.GetBehaviour<ChipGameModule>();
            // The picker's own chips carry the same module but not the "PoolChip_" name, and they
            // stay visible, so they must not be judged here.
            if (chip != nullptr && n.Name().rfind("PoolChip_", 0) == 0) {
                const engine::Node* parent = n.Parent();
                // The name carries the denomination: "PoolChip_100" is home only directly under
                // "ChipStack_100". A chip that went back to another denomination's stack therefore
                // counts as misplaced.
                const bool home =
                    parent != nullptr &&
                    parent->Name() ==
                        "ChipStack_" + n.Name().substr(std::string("PoolChip_").size());
                // One misplaced chip settles the answer, and the walk never sets it back to true.
                // With no pooled chips in the tree the answer is true.
                if (n.ActiveSelf() || !home || chip->state != ChipSelectionLogic::StackState::Hand)
                    ok = false;
            }
            for (std::size_t i = 0; i < n.ChildCount(); ++i) visit(n.Child(i));
        };
        visit(Driver().Get("Canvas"));
        return ok;
    }

    // How many chip objects the pools have made so far.
    int PooledChipCount() {
        int count = 0;
        std::function<void(const engine::Node&)> visit = [&](const engine::Node& n) {
            if (n.Name().rfind("PoolChip_", 0) == 0) ++count;
            for (std::size_t i = 0; i < n.ChildCount(); ++i) visit(n.Child(i));
        };
        visit(Driver().Get("Canvas"));
        return count;
    }

    // Advances simulated time, not the wall clock. The default second is meant to let chips finish
    // flying; tests that look into the middle of a payout pass a shorter time.
    void Settle(float seconds = 1.0f) { Driver().StepSeconds(seconds); }

    // One round with the given cards; the player picks the two named cards
    // low (or nothing at a forced push). Steps until the result is known.
    void PlayRound(std::string_view dealer, std::string_view player, std::string_view lowFirst,
                   std::string_view lowSecond) {
        // Clears the last result so that it cannot be read as this round's. The ASSERT macros
        // below leave only this function and not the calling test, which is why callers that go on
        // to use the result check it again.
        screen.result.reset();
        screen.StackNextDeal(dealer, player);
        screen.TapDeal();
        if (lowFirst == FoulPick) {
            // The split button refuses a foul, so a fouled showdown is
            // announced the way the round controller would announce it.
            ASSERT_TRUE(screen.WaitForSplit());
            // The announcement needs the dealer's evaluated hand, so the round is first run up to
            // the split, and the pointer is checked before it is dereferenced.
            const Hand& dealerHand = screen.DealerHand();
            ASSERT_NE(dealerHand.CombinationData(), nullptr);
            // For a foul the second argument is not a card but the whole set hand, low before the
            // slash and high after it, as in "Jc 9s / 8d 6h 4s 3c 2d".
            screen.Context().Shared<Dealer>().OnPlayerPlayed.Raise(rules::test::SetHand(lowSecond),
                                                                   *dealerHand.CombinationData());
        } else if (!lowFirst.empty()) {
            ASSERT_TRUE(screen.WaitForSplit());
            screen.PickLowHand(lowFirst, lowSecond);
            screen.TapSplit();
        }
        // Also reached with an empty pick. At a forced push there is no split to wait for, and the
        // result follows from the deal alone.
        ASSERT_TRUE(screen.WaitForResult());
    }

    bool WaitForPayoutHandled() {
        // Compares against the count at the time of the call, so it waits for the next payout end.
        // An event raised before the call does not satisfy it; call this before stepping past the
        // end of the payout.
        const int before = payoutsHandled;
        return Driver().StepUntil([&] { return payoutsHandled > before; }, 1200);
    }
    bool WaitForWinsStacked() {
        // Same rule as for the payout end. The winnings are stacked earlier in the same payout, so
        // a test that wants both waits for this one first.
        const int before = winsStacked;
        return Driver().StepUntil([&] { return winsStacked > before; }, 1200);
    }

    TableScreen screen;
    CountingPopup popup;
    int winsStacked = 0;
    int payoutsHandled = 0;
    bool backInPickerAtPayoutEnd = false;

private:
    // Declared last and so destroyed first: the callbacks write to the counters above and must not
    // outlive them.
    engine::SubscriptionSet listeners;
};

// Expected chips come from the same change-making the table uses, largest first: 130 gives 100, 25
// and 5.
std::vector<double> ChipsFor(double amount) {
    return ChipChange::ConvertToList(ChipChange::MakeChange(amount));
}

// Formats through the game's own formatter, so label checks follow its notation instead of
// repeating it.
std::string Shown(double amount) {
    return shell::CurrencyFormatter::Format(amount, true);
}

// --- chips onto the spots and back -----------------------------------------

TEST(ChipStacks, ChipsStackUpwardsAndTheEleventhLiesAtTheTenthsHeight) {
    ChipTable table;
    table.Open();
    for (int i = 0; i < 11; ++i) table.screen.TapChip(100);
    table.Settle();

    const std::vector<ShownChip> chips = table.ChipsOn("BetHolder_Play");
    ASSERT_EQ(chips.size(), 11u);
    for (std::size_t k = 0; k < chips.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(chips[k].value, 100);
        EXPECT_FLOAT_EQ(chips[k].x, 0);
        // The bottom chip lies at -30 and each further one 7 higher. The tenth (k = 9) reaches 33,
        // and the eleventh is held there by the minimum. The explicit size_t is needed because k
        // and the literal 9 differ in type.
        EXPECT_FLOAT_EQ(chips[k].y, -30 + 7 * static_cast<float>(std::min<std::size_t>(k, 9)));
        // Only the bottom chip shows its shadow; the ones resting on it hide theirs.
        EXPECT_EQ(chips[k].shadow, k == 0);
    }
    EXPECT_FLOAT_EQ(chips[10].y, chips[9].y);
    EXPECT_EQ(table.Bets().PlayBet(), 1100);
    EXPECT_EQ(table.Label("BetHolder_Play"), Shown(1100));
}

TEST(ChipStacks, PressingTheActiveSpotTakesItsTopChipBack) {
    ChipTable table;
    table.Open();
    table.screen.TapChip(500);
    table.screen.TapChip(100);
    table.Settle();
    // Bottom first, in the order tapped, so the 100 is on top and must be the first to go back.
    ASSERT_EQ(table.ColumnOn("BetHolder_Play", 0), (std::vector<double>{500, 100}));

    table.Driver().Tap(ChipTable::Spot("BetHolder_Play") + "/Button");
    table.Settle();
    EXPECT_EQ(table.ColumnOn("BetHolder_Play", 0), (std::vector<double>{500}));
    EXPECT_EQ(table.Bets().PlayBet(), 500);
    EXPECT_EQ(table.Label("BetHolder_Play"), Shown(500));

    table.Driver().Tap(ChipTable::Spot("BetHolder_Play") + "/Button");
    table.Settle();
    EXPECT_TRUE(table.ChipsOn("BetHolder_Play").empty());
    EXPECT_EQ(table.Bets().PlayBet(), 0);
    EXPECT_TRUE(table.AllChipsBackInPicker());

    // An empty spot gives nothing back.
    table.Driver().Tap(ChipTable::Spot("BetHolder_Play") + "/Button");
    table.Settle();
    EXPECT_EQ(table.Bets().PlayBet(), 0);
    EXPECT_TRUE(table.ChipsOn("BetHolder_Play").empty());
}

TEST(ChipStacks, TappingASpotMakesItTheOneChipsGoTo) {
    ChipTable table;
    table.Open();
    // Without a tap on a spot, chips go to the play bet. The mask marks the active spot, and it
    // has to move with the tap rather than appear on both.
    EXPECT_TRUE(table.Driver().IsVisible("Canvas/BetSpots/BetHolder_Play/ActivityMask"));
    EXPECT_FALSE(table.Driver().IsVisible("Canvas/BetSpots/BetHolder_AceHighBonus"));

    table.Driver().Tap(ChipTable::Spot("BetHolder_FortuneBonus") + "/Button");
    EXPECT_TRUE(table.Driver().IsVisible("Canvas/BetSpots/BetHolder_FortuneBonus/ActivityMask"));
    EXPECT_FALSE(table.Driver().IsVisible("Canvas/BetSpots/BetHolder_Play/ActivityMask"));
    table.screen.TapChip(500);
    table.Settle();

    EXPECT_EQ(table.ColumnOn("BetHolder_FortuneBonus", 0), (std::vector<double>{500}));
    EXPECT_TRUE(table.ChipsOn("BetHolder_Play").empty());
    EXPECT_EQ(table.Bets().FortuneBonusBet(), 500);
    // The tap on the side spot redirects the chip entirely: the play bet stays at 0 instead of
    // sharing in it.
    EXPECT_EQ(table.Bets().PlayBet(), 0);
    EXPECT_EQ(table.Label("BetHolder_FortuneBonus"), Shown(500));
}

TEST(ChipStacks, TheFaceUpTableOffersTheAceHighSpotInsteadOfTheFortuneBonus) {
    ChipTable table({.table = rules::PaiGowPlayMode::FaceUp});
    table.Open();
    EXPECT_TRUE(table.Driver().IsVisible("Canvas/BetSpots/BetHolder_AceHighBonus"));
    EXPECT_FALSE(table.Driver().IsVisible("Canvas/BetSpots/BetHolder_FortuneBonus"));
}

TEST(ChipStacks, ChipsCannotBeTappedFromTheDealUntilThePayoutIsOver) {
    ChipTable table;
    table.Open();
    table.screen.TapChip(100);
    table.Settle();
    table.screen.StackNextDeal(WeakSeven, StrongSeven);
    table.screen.TapDeal();
    ASSERT_TRUE(table.screen.WaitForSplit());
    // The folded picker still shows its chips, but they are locked.
    auto& chip = *table.Driver().Get("Chip_100").GetBehaviour<ChipGameModule>();
    // Pressed is called on the module itself, past the driver's tap, so the chip's own press
    // handling has to refuse it and not merely the way taps are routed.
    chip.Pressed();
    // Time for a wrongly accepted chip to arrive, so that the column check below would notice it
    // as well as the bet.
    table.Settle(0.3f);
    EXPECT_EQ(table.Bets().PlayBet(), 100);
    EXPECT_EQ(table.ColumnOn("BetHolder_Play", 0), (std::vector<double>{100}));

    // Nor while the chips fly about in the payout: the bet would change under it.
    table.screen.PickLowHand("Kh", "Kd");
    table.screen.TapSplit();
    ASSERT_TRUE(table.screen.WaitForResult());
    chip.Pressed();
    EXPECT_EQ(table.Bets().PlayBet(), 100);
    ASSERT_TRUE(table.WaitForPayoutHandled());
    table.Settle();
    // The lock ends with the payout. By now the automatic rebet has laid the 100 out again, so an
    // accepted press makes 200.
    chip.Pressed();
    EXPECT_EQ(table.Bets().PlayBet(), 200);
}

// --- the opening lay-out -----------------------------------------------------

struct OpeningCase {
    // Becomes part of the test's name, where GoogleTest allows only letters, digits and
    // underscores and wants no duplicates within the suite.
    const char* name;
    double balance;
    double playBet;
    double fortuneBonusBet;
    // What is left after opening, both as the stored bet and as chips on the spot. The two bets
    // stand or fall together: if the balance does not cover them, both become 0.
    double expectedPlay;
    double expectedFortuneBonus;
};

class OpeningLayout : public testing::TestWithParam<OpeningCase> {};

// Failure messages name the case.
void PrintTo(const OpeningCase& c, std::ostream* out) {
    *out << c.name;
}

// Bets are stored before Open, since opening is what checks them against the balance. With 130 and
// 25 stored, a balance of 155 keeps both and 154 clears both; the side bet is not kept on its own
// even though 25 would fit.
TEST_P(OpeningLayout, LaysOutTheStoredBetsTheBalanceCovers) {
    const OpeningCase& c = GetParam();
    ChipTable table({.balance = c.balance});
    table.Bets().SetPlayBet(c.playBet);
    table.Bets().SetFortuneBonusBet(c.fortuneBonusBet);
    table.Open();
    table.Settle();

    EXPECT_EQ(table.Bets().PlayBet(), c.expectedPlay);
    EXPECT_EQ(table.Bets().FortuneBonusBet(), c.expectedFortuneBonus);
    // Compares the order as well as the amount. The chips stand in the middle column because
    // nothing has been won yet.
    EXPECT_EQ(table.ColumnOn("BetHolder_Play", 0), ChipsFor(c.expectedPlay));
    EXPECT_EQ(table.ColumnOn("BetHolder_FortuneBonus", 0), ChipsFor(c.expectedFortuneBonus));
    EXPECT_EQ(table.Label("BetHolder_Play"), Shown(c.expectedPlay));
}

INSTANTIATE_TEST_SUITE_P(
    StoredBets, OpeningLayout,
    testing::Values(OpeningCase{"Covered", 1000, 130, 25, 130, 25},
                    OpeningCase{"ExactlyCovered", 155, 130, 25, 130, 25},
                    OpeningCase{"NotCoveredClearsBoth", 154, 130, 25, 0, 0},
                    // No play bet: the minimum play bet of 1 must fit beside the side bet.
                    OpeningCase{"NoRoomForTheMinimumPlayBet", 25.5, 0, 25, 0, 0},
                    OpeningCase{"RoomForTheMinimumPlayBet", 26, 0, 25, 0, 25},
                    // Chips the picker never shows, and chips of a later slide.
                    OpeningCase{"ChangeOnlyChips", 1000, 31, 16, 31, 16},
                    OpeningCase{"ChipsOfALaterSlide", 5e6, 1100000, 0, 1100000, 0}),
    [](const testing::TestParamInfo<OpeningCase>& param) { return param.param.name; });

TEST(OpeningLayout, AnAbsurdStoredBetIsLaidOutWithABoundedNumberOfChips) {
    // A damaged or tampered save: fifty thousand of the largest chip.
    ChipTable table({.balance = 1e12});
    // The largest chip is 20,000,000, so an exact lay-out of this bet would need 1e12 / 2e7 =
    // 50,000 chip objects.
    table.Bets().SetPlayBet(1e12);
    table.Open();
    // One chip leaves the picker a frame.
    table.Settle(4);
    const std::vector<double> chips = table.ColumnOn("BetHolder_Play", 0);
    EXPECT_EQ(chips.size(), ChipSelectionLogic::maxChipsPerLayout);
    EXPECT_EQ(chips.front(), 20000000);
    // The limit applies to the chips shown and not to the bet, so here the stack stands for less
    // than the stored amount, and the log says so.
    EXPECT_EQ(table.Bets().PlayBet(), 1e12);
    EXPECT_TRUE(table.Driver().LogContains("chips for one amount"));
}

// --- doubling --------------------------------------------------------------------

struct DoublingCase {
    const char* name;
    double balance;
    bool accepted;
};

class Doubling : public testing::TestWithParam<DoublingCase> {};

// Failure messages name the case.
void PrintTo(const DoublingCase& c, std::ostream* out) {
    *out << c.name;
}

// Doubling counts the side bet too, although it leaves it alone. With 100 on each spot the new
// total is 200 + 100 = 300, so a balance of 300 is enough and 299 is one short.
TEST_P(Doubling, DoublesThePlayBetOnlyWhenTheBalanceCoversIt) {
    const DoublingCase& c = GetParam();
    ChipTable table({.balance = c.balance});
    table.Bets().SetPlayBet(100);
    table.Bets().SetFortuneBonusBet(100);
    table.Open();
    table.Settle();
    // The button is there at once because the table opened with a stored bet. A table opened
    // without one shows it later.
    ASSERT_TRUE(table.Driver().IsVisible("X2Button"));

    table.Driver().Tap("X2Button");
    table.Settle();
    if (c.accepted) {
        EXPECT_EQ(table.popup.shown, 0);
        EXPECT_EQ(table.Bets().PlayBet(), 200);
        EXPECT_EQ(table.ColumnOn("BetHolder_Play", 0), (std::vector<double>{100, 100}));
        EXPECT_EQ(table.Label("BetHolder_Play"), Shown(200));
    } else {
        EXPECT_EQ(table.popup.shown, 1);
        // A refused press changes nothing: it does not raise the bet part of the way or up to what
        // the balance would allow.
        EXPECT_EQ(table.Bets().PlayBet(), 100);
        EXPECT_EQ(table.ColumnOn("BetHolder_Play", 0), (std::vector<double>{100}));
    }
    EXPECT_EQ(table.Bets().FortuneBonusBet(), 100);
    EXPECT_EQ(table.ColumnOn("BetHolder_FortuneBonus", 0), (std::vector<double>{100}));
    // Laying chips out does not touch the balance, whether the doubling was accepted or not. The
    // stake is taken at the deal.
    EXPECT_EQ(table.Globals().Money(), c.balance);
}

INSTANTIATE_TEST_SUITE_P(Balances, Doubling,
                         testing::Values(DoublingCase{"OneChipShort", 299, false},
                                         DoublingCase{"JustCovered", 300, true}),
                         [](const testing::TestParamInfo<DoublingCase>& param) {
                             return param.param.name;
                         });

TEST(DoublingButton, WaitsForTheFirstSettledRoundWhenTheTableOpensWithoutABet) {
    ChipTable table;
    table.Open();
    table.screen.TapChip(100);
    table.Settle();
    // A chip tapped on by hand is not enough to bring the button up.
    EXPECT_FALSE(table.Driver().IsVisible("X2Button"));

    table.PlayRound(WeakSeven, StrongSeven, "Kh", "Kd");
    // PlayRound returns at the result, while the payout is still to run, and the button must wait
    // for its end.
    EXPECT_FALSE(table.Driver().IsVisible("X2Button"));
    ASSERT_TRUE(table.WaitForPayoutHandled());
    EXPECT_TRUE(table.Driver().IsVisible("X2Button"));
    table.Settle();

    // After the automatic rebet one play bet lies there; doubling adds another.
    table.Driver().Tap("X2Button");
    table.Settle();
    EXPECT_EQ(table.Bets().PlayBet(), 200);
    EXPECT_EQ(table.ColumnOn("BetHolder_Play", 0), (std::vector<double>{100, 100}));
}

// --- rebet ---------------------------------------------------------------------------

TEST(Rebet, AutomaticRebetLaysTheSameBetsOutAgain) {
    ChipTable table;
    table.Bets().SetPlayBet(130);
    table.Bets().SetFortuneBonusBet(25);
    table.Open();
    table.Settle();
    // The dealer takes both hands and the side bet loses too, so nothing returns from the spots
    // and the rebet has to be laid out wholly from the picker.
    table.PlayRound(StrongSeven, WeakSeven, "3d", "2c");
    ASSERT_TRUE(table.WaitForPayoutHandled());
    EXPECT_TRUE(table.backInPickerAtPayoutEnd);
    table.Settle();

    EXPECT_EQ(table.ColumnOn("BetHolder_Play", 0), ChipsFor(130));
    EXPECT_EQ(table.ColumnOn("BetHolder_FortuneBonus", 0), ChipsFor(25));
    EXPECT_EQ(table.Bets().PlayBet(), 130);
    EXPECT_EQ(table.Bets().FortuneBonusBet(), 25);
    // The deal button takes the laid-out bets at once.
    const double before = table.Globals().Money();
    table.screen.StackNextDeal(StrongSeven, WeakSeven);
    table.screen.TapDeal();
    ASSERT_TRUE(table.screen.WaitForSplit());
    // Both bets leave the balance at the deal, 130 + 25 = 155, although the player tapped no chip
    // since the last round.
    EXPECT_EQ(table.Globals().Money(), before - 155);
}

TEST(Rebet, WithoutAutomaticRebetTheFirstChipStartsNewBets) {
    ChipTable table;
    table.Globals().SetAutoRebetOn(false);
    table.Bets().SetPlayBet(130);
    table.Bets().SetFortuneBonusBet(25);
    // A stored bet for the other table's side spot, which this table neither shows nor plays. It
    // is there to prove that the reset below leaves it alone.
    table.screen.Context().Store().SetString(BetHandler::AceHighBonusBetKey, "10");
    table.Open();
    table.Settle();
    table.PlayRound(StrongSeven, WeakSeven, "3d", "2c");
    ASSERT_TRUE(table.WaitForPayoutHandled());
    table.Settle();

    EXPECT_TRUE(table.ChipsOn("BetHolder_Play").empty());
    // Stored amounts may outlast the round, but with no chips laid out the deal button must not
    // take them for a bet.
    EXPECT_FALSE(table.screen.Context().Shared<DealButton>().manualRebetIsBetSet);
    // Nothing lies on the spots: the deal button refuses.
    const double balance = table.Globals().Money();
    table.screen.TapDeal();
    table.Settle();
    EXPECT_EQ(table.Globals().Money(), balance);
    EXPECT_TRUE(table.Driver().IsVisible("DealButton"));

    table.screen.TapChip(500);
    table.Settle();
    EXPECT_EQ(table.Bets().PlayBet(), 500);
    // The first chip drops the finished round's bets before it counts: play becomes 500 and not
    // 130 + 500, and the side bet goes to 0 although its spot was not touched.
    EXPECT_EQ(table.Bets().FortuneBonusBet(), 0);
    EXPECT_EQ(table.screen.Context().Store().GetString(BetHandler::AceHighBonusBetKey, ""), "10");
    EXPECT_EQ(table.ColumnOn("BetHolder_Play", 0), (std::vector<double>{500}));

    // Only the first chip resets.
    table.screen.TapChip(100);
    // The pending reset was used up by the first chip, so this one adds: 500 + 100. If it stayed
    // pending, the bet would start again at 100.
    EXPECT_EQ(table.Bets().PlayBet(), 600);
}

TEST(Rebet, DoublingCancelsThePendingReset) {
    ChipTable table;
    table.Globals().SetAutoRebetOn(false);
    table.Bets().SetPlayBet(100);
    table.Open();
    table.Settle();
    table.PlayRound(StrongSeven, WeakSeven, "3d", "2c");
    ASSERT_TRUE(table.WaitForPayoutHandled());
    table.Settle();

    // The spot is empty at this point, but the play bet of the last round is still known. Doubling
    // works from it and has to lay out both chips, not just the second.
    table.Driver().Tap("X2Button");
    table.Settle();
    EXPECT_EQ(table.Bets().PlayBet(), 200);
    EXPECT_EQ(table.ColumnOn("BetHolder_Play", 0), (std::vector<double>{100, 100}));
    table.screen.TapChip(100);
    // Were the reset still pending, this chip would wipe the 200 and leave 100. It adds instead.
    EXPECT_EQ(table.Bets().PlayBet(), 300);
}

TEST(Rebet, AnUnaffordableRebetClearsTheBetsAndAsksForChips) {
    // The balance equals the bet, so the lost round leaves exactly 0 and the automatic rebet of
    // 130 cannot be covered.
    ChipTable table({.balance = 130});
    table.Bets().SetPlayBet(130);
    table.Open();
    table.Settle();
    table.PlayRound(StrongSeven, WeakSeven, "3d", "2c");
    ASSERT_TRUE(table.WaitForPayoutHandled());
    table.Settle();

    EXPECT_EQ(table.Globals().Money(), 0);
    // One request for the popup, not one for each step that finds the balance too small.
    EXPECT_EQ(table.popup.shown, 1);
    EXPECT_EQ(table.Bets().PlayBet(), 0);
    EXPECT_TRUE(table.ChipsOn("BetHolder_Play").empty());
    EXPECT_TRUE(table.AllChipsBackInPicker());
}

TEST(Rebet, NeitherRebetNorDoublingLaysAnythingOutWhileARoundRuns) {
    // Whatever asks for them mid-round (a late rebet trigger, a doubling press
    // that slipped through), the stake on the table stays the staked one.
    ChipTable table;
    table.Bets().SetPlayBet(100);
    table.Open();
    table.Settle();
    table.screen.StackNextDeal(WeakSeven, StrongSeven);
    table.screen.TapDeal();
    ASSERT_TRUE(table.screen.WaitForSplit());
    const double balance = table.Globals().Money();
    const std::vector<ShownChip> staked = table.ChipsOn("BetHolder_Play");

    auto& chips = table.screen.Context().Shared<ChipSelectionLogic>();
    // The logic object reaches the live table through this pointer, which has to be set once the
    // screen is open.
    ASSERT_NE(chips.instance, nullptr);
    // Three ways in are tried one after another: the call, the event, and the button's handler
    // past its visibility. Each has to notice the running round, because the stake has already
    // been taken from the balance.
    chips.instance->Rebet();
    chips.OnTriggerRebetControl.Raise();
    X2Button* doubling = table.Driver().Get("X2Button").GetBehaviour<X2Button>();
    ASSERT_NE(doubling, nullptr);
    doubling->ButtonPressed();
    table.Settle();

    EXPECT_EQ(table.Bets().PlayBet(), 100);
    EXPECT_EQ(table.Globals().Money(), balance);
    // Chips must not pile up either: the bet could be right while a second lay-out lies on the
    // spot.
    EXPECT_EQ(table.ChipsOn("BetHolder_Play").size(), staked.size());
    table.screen.PickLowHand("Kh", "Kd");
    table.screen.TapSplit();
    ASSERT_TRUE(table.screen.WaitForResult());
    // The round is played to its end to show that it settles on the stake of the deal and not on
    // something the requests left behind.
    EXPECT_EQ(table.screen.result->totalWager, 100);
}

// --- the payout ---------------------------------------------------------------------

struct PayoutCase {
    const char* name;
    rules::PaiGowPlayMode tableMode;
    double playBet;
    double sideBet;  // Fortune Bonus at the regular table, Ace-High Bonus at the face-up one
    std::string_view dealer;
    std::string_view player;
    std::string_view lowFirst;  // empty: a forced push, the player never splits
    // Beside FoulPick this holds the whole set hand instead of one card.
    std::string_view lowSecond;
    rules::WinLoseType outcome;
    // Once the result is stacked: the spot's own chips and its winnings.
    std::vector<double> playStack;
    // Only what was won beyond the returned stake. If it is empty the spot's own chips are
    // expected in the middle; otherwise they move to the left and these lie on the right.
    std::vector<double> playReward;
    std::vector<double> sideStack;
    std::vector<double> sideReward;
    // The colour in the tag around the final amount of the play label.
    std::string_view playColour;
    // Has to be among the cues played; others may sound in the same round.
    std::string_view cue;
    // The play bet is tapped on in chips of 100 instead of being laid out.
    bool tapPlay = false;
};

class Payout : public testing::TestWithParam<PayoutCase> {};

// Failure messages name the case.
void PrintTo(const PayoutCase& c, std::ostream* out) {
    *out << c.name;
}

// The two tables offer different side spots, and the mode alone decides which one a case bets on
// and looks at.
std::string_view SideSpot(rules::PaiGowPlayMode mode) {
    return mode == rules::PaiGowPlayMode::FaceUp ? "BetHolder_AceHighBonus"
                                                 : "BetHolder_FortuneBonus";
}

TEST_P(Payout, StacksTheResultThenBringsEveryChipBack) {
    const PayoutCase& c = GetParam();
    ChipTable table({.table = c.tableMode});
    // Otherwise the rebet would cover the spots again after the payout, and the checks for empty
    // spots at the end could not hold.
    table.Globals().SetAutoRebetOn(false);
    if (!c.tapPlay) table.Bets().SetPlayBet(c.playBet);
    if (c.tableMode == rules::PaiGowPlayMode::FaceUp)
        table.Bets().SetAceHighBonusBet(c.sideBet);
    else
        table.Bets().SetFortuneBonusBet(c.sideBet);
    table.Open();
    // One tap for each 100, so a bet of 500 takes five (tapped = 0 to 400) and leaves five equal
    // chips. The case depends on that, as the change of 500 could be a single chip. Without
    // tapPlay the loop does not run.
    for (double tapped = 0; c.tapPlay && tapped < c.playBet; tapped += 100)
        table.screen.TapChip(100);
    table.Settle();
    // Taken before the deal, while the bets lie on the table but are not yet paid for, so the
    // final check subtracts them itself.
    const double balance = table.Globals().Money();
    const std::string side(SideSpot(c.tableMode));
    if (!c.tapPlay) {
        ASSERT_EQ(table.ColumnOn("BetHolder_Play", 0), ChipsFor(c.playBet));
    }
    ASSERT_EQ(table.ColumnOn(side, 0), ChipsFor(c.sideBet));

    table.PlayRound(c.dealer, c.player, c.lowFirst, c.lowSecond);
    // A failed wait inside PlayRound does not stop this test, and reading an empty optional would
    // be undefined behaviour.
    ASSERT_TRUE(table.screen.result.has_value());
    const rules::WinLoseData result = *table.screen.result;
    EXPECT_EQ(result.type, c.outcome);

    ASSERT_TRUE(table.WaitForWinsStacked());
    // Let the last winnings land.
    table.Settle(0.3f);
    // A spot with winnings moves its chips aside; one without keeps them in the middle.
    const float playX = c.playReward.empty() ? 0.0f : -30.0f;
    const float sideX = c.sideReward.empty() ? 0.0f : -30.0f;
    EXPECT_EQ(table.ColumnOn("BetHolder_Play", playX), c.playStack);
    EXPECT_EQ(table.ColumnOn("BetHolder_Play", 30), c.playReward);
    EXPECT_EQ(table.ColumnOn(side, sideX), c.sideStack);
    EXPECT_EQ(table.ColumnOn(side, 30), c.sideReward);
    // The column checks see only chips at the expected places. The total count finds one left in
    // another column.
    EXPECT_EQ(table.ChipsOn("BetHolder_Play").size(), c.playStack.size() + c.playReward.size());
    for (const ShownChip& chip : table.ChipsOn("BetHolder_Play")) {
        // With two columns on the spot there are two bottom chips, and each shows a shadow; the
        // rest show none.
        EXPECT_EQ(chip.shadow, chip.y == -30.0f) << chip.value << " at " << chip.x;
    }

    ASSERT_TRUE(table.WaitForPayoutHandled());
    EXPECT_TRUE(table.backInPickerAtPayoutEnd);
    EXPECT_TRUE(table.ChipsOn("BetHolder_Play").empty());
    EXPECT_TRUE(table.ChipsOn(side).empty());
    // The result's total includes the returned stake. A bet of 130 that wins 123.5 returns 253.5,
    // so the balance ends 123.5 higher; a lost round returns 0 and costs both bets.
    EXPECT_EQ(table.Globals().Money(), balance - c.playBet - c.sideBet + result.total);
    const std::string label = table.Label("BetHolder_Play");
    EXPECT_NE(label.find("<color=" + std::string(c.playColour) + ">"), std::string::npos) << label;
    EXPECT_NE(label.find(Shown(result.play) + "</color>"), std::string::npos) << label;

    const std::vector<std::string> cues = table.Driver().PlayedCues();
    EXPECT_NE(std::find(cues.begin(), cues.end(), c.cue), cues.end()) << c.cue;
}

// clang-format off
const PayoutCase PayoutCases[] = {
    // 130 wins 123.5 at the regular table: change of 123 (the half has no chip).
    {"RegularWin", rules::PaiGowPlayMode::Regular, 130, 0, WeakSeven, StrongSeven, "Kh", "Kd",
     rules::WinLoseType::PlayerWin, {100, 25, 5}, {100, 10, 10, 1, 1, 1}, {}, {},
     BetHolder::winColor, shell::AudioNames::SND_GAME_UI_WIN},
    // The Fortune Bonus of 25 returns 100: the winnings are the change of 75.
    {"RegularWinWithFortuneBonus", rules::PaiGowPlayMode::Regular, 130, 25, JackHighSeven, TripsSeven, "Jc", "8h",
     rules::WinLoseType::PlayerWin, {100, 25, 5}, {100, 10, 10, 1, 1, 1}, {25}, {25, 25, 25},
     BetHolder::winColor, shell::AudioNames::SND_GAME_UI_WIN},
    {"RegularLoss", rules::PaiGowPlayMode::Regular, 130, 25, StrongSeven, WeakSeven, "3d", "2c",
     rules::WinLoseType::DealerWin, {}, {}, {}, {},
     BetHolder::loseColor, shell::AudioNames::SND_GAME_UI_LOSE},
    {"RegularPush", rules::PaiGowPlayMode::Regular, 130, 0, StraightSeven, StrongSeven, "As", "Ad",
     rules::WinLoseType::Push, {100, 25, 5}, {}, {}, {},
     BetHolder::pushColor, shell::AudioNames::SND_GAME_UI_LOSE},
    // A foul loses the side bet too.
    {"RegularFoul", rules::PaiGowPlayMode::Regular, 130, 25, StrongSeven, FoulSeven, FoulPick,
     "Jc 9s / 8d 6h 4s 3c 2d",
     rules::WinLoseType::PlayerFoul, {}, {}, {}, {},
     BetHolder::loseColor, shell::AudioNames::SND_GAME_UI_LOSE},
    // Even money at the face-up table: the winnings copy the bet's chips as
    // they lie, not the change of the amount.
    {"FaceUpWin", rules::PaiGowPlayMode::FaceUp, 500, 0, WeakSeven, StrongSeven, "Kh", "Kd",
     rules::WinLoseType::PlayerWin, {100, 100, 100, 100, 100}, {100, 100, 100, 100, 100}, {}, {},
     BetHolder::winColor, shell::AudioNames::SND_GAME_UI_WIN, true},
    // Ace-high dealer without the joker: the play bet comes back, the Ace-High
    // Bonus of 10 pays 5 to 1 (60 returned, 50 won).
    {"FaceUpForcedPush", rules::PaiGowPlayMode::FaceUp, 130, 10, AceHighSeven, PairsBesideAceHigh, "", "",
     rules::WinLoseType::Push, {100, 25, 5}, {}, {10}, {25, 25},
     BetHolder::pushColor, shell::AudioNames::SND_GAME_UI_WIN},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Outcomes, Payout, testing::ValuesIn(PayoutCases),
                         [](const testing::TestParamInfo<PayoutCase>& param) {
                             return param.param.name;
                         });

TEST(PayoutLabels, ALostSpotCountsDownToNothingAndAPushedOneHoldsItsBet) {
    ChipTable table;
    table.Globals().SetAutoRebetOn(false);
    table.Bets().SetPlayBet(130);
    table.Bets().SetFortuneBonusBet(25);
    table.Open();
    table.Settle();
    // A straight beats the kings and queens left high while the aces win low, so the play bet is a
    // push. The Fortune Bonus ignores the dealer's hand, and this player hand does not earn it, so
    // the same round gives one spot of each kind.
    table.PlayRound(StraightSeven, StrongSeven, "As", "Ad");
    // Read in the middle of the payout, but late enough for the lost spot's count to have run down
    // to 0.
    table.Settle(0.5f);
    EXPECT_EQ(table.Label("BetHolder_Play"),
              Shown(130) + "<color=" + std::string(BetHolder::pushColor) + ">" +
                  std::string(BetHolder::arrowSprite) + Shown(130) + "</color>");
    EXPECT_EQ(table.Label("BetHolder_FortuneBonus"),
              Shown(25) + "<color=" + std::string(BetHolder::loseColor) + ">" +
                  std::string(BetHolder::arrowSprite) + Shown(0) + "</color>");
}

// --- the table's reaction to a result ------------------------------------------

struct ReactionCase {
    const char* name;
    double fortuneBonus;
    double aceHighBonus;
    // Everything the round returns, stakes and both bonuses included. It is weighed against the
    // wager, so a push has the two equal.
    double total;
    double wager;
    rules::WinLoseType outcome;
    // The class of the bonus hand matters beside the amount: the same 100 in 110 gets a bigger
    // sound for four of a kind than for three.
    cards::CardCombination::Type fortuneBonusType;
    cards::CardCombination::AceHighBonusType aceHighBonusType;
    std::string_view cue;
    // What the dealer figure is told: "huge", "win" or nothing, then the after-game index.
    std::string_view reaction;
    int afterGame;  // -1: none
};

class PayoutReaction : public testing::TestWithParam<ReactionCase> {};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as the struct.
void PrintTo(const ReactionCase& c, std::ostream* out) {
    *out << c.name;
}

// Raises the result event with made-up figures instead of dealing cards, so each limit can be met
// exactly. On a wager of 10, a bonus round returning 29 sounds like an ordinary win, and one
// returning 30 gets the bonus cue.
TEST_P(PayoutReaction, SoundAndDealerFollowTheSizeOfTheWin) {
    const ReactionCase& c = GetParam();
    ChipTable table;
    table.Open();
    // The callbacks append to one string, so two reactions to one result would show up as
    // "hugewin" and fail instead of hiding each other.
    std::string reaction;
    int afterGame = -1;
    auto& figure = table.screen.Context().Shared<DealerAnimation>();
    // Declared after the variables its callbacks write to, and so destroyed before them.
    engine::SubscriptionSet heard;
    heard.Add(figure.OnHugeWin, [&] { reaction += "huge"; });
    // No case expects this one. It is heard so that raising it spoils the string and fails the
    // case.
    heard.Add(figure.OnBigWin, [&] { reaction += "big"; });
    heard.Add(figure.OnWin, [&] { reaction += "win"; });
    heard.Add(figure.OnAfterGame, [&](int index) { afterGame = index; });

    // The play part is what remains of the total after the bonuses: 110 - 100 - 0 = 10 for the
    // huge Fortune Bonus.
    const double play = c.total - c.fortuneBonus - c.aceHighBonus;
    table.screen.Context().Shared<BetHandler>().OnWinLose.Raise(
        rules::WinLoseData(play, c.fortuneBonus, c.aceHighBonus, c.wager, c.outcome,
                           cards::CardCombination::Type::None, cards::CardCombination::Type::None,
                           c.fortuneBonusType, c.aceHighBonusType));

    // Exactly one of the result cues plays (the big-win overlay adds its own).
    std::vector<std::string> resultCues;
    for (const std::string& cue : table.Driver().PlayedCues()) {
        for (std::string_view kind :
             {shell::AudioNames::SND_BIG_WIN, shell::AudioNames::SND_PAIRPLUS_ANTE_BONUS,
              shell::AudioNames::SND_GAME_UI_WIN, shell::AudioNames::SND_GAME_UI_LOSE}) {
            if (cue == kind) resultCues.push_back(cue);
        }
    }
    // Comparing whole lists checks two things at once, that the right cue played and that no
    // second one of the four kinds played beside it.
    EXPECT_EQ(resultCues, std::vector<std::string>{std::string(c.cue)});
    // The figure follows the size of the win less finely than the sound: it reacts as "huge" to
    // both the big-win cue and the bonus cue.
    EXPECT_EQ(reaction, c.reaction);
    // Index 2 follows a win, which includes a bonus paid in a lost or pushed round; 0 follows a
    // plain loss or push. A foul raises no event, so the starting -1 remains.
    EXPECT_EQ(afterGame, c.afterGame);
    // No chips were laid out in this test, and the payout still has to come to its end.
    EXPECT_TRUE(table.WaitForPayoutHandled());
}

using FB = cards::CardCombination::Type;
using AH = cards::CardCombination::AceHighBonusType;
// clang-format off
const ReactionCase ReactionCases[] = {
    {"HugeFortuneBonus", 100, 0, 110, 11, rules::WinLoseType::DealerWin, FB::FourOfAKind, AH::None,
     shell::AudioNames::SND_BIG_WIN, "huge", 2},
    {"BigFortuneBonusNotHugeByClass", 100, 0, 110, 11, rules::WinLoseType::DealerWin, FB::ThreeOfAKind, AH::None,
     shell::AudioNames::SND_PAIRPLUS_ANTE_BONUS, "huge", 2},
    {"BigFortuneBonusNotHugeBySize", 30, 0, 30, 10, rules::WinLoseType::DealerWin, FB::FBFiveAces, AH::None,
     shell::AudioNames::SND_PAIRPLUS_ANTE_BONUS, "huge", 2},
    {"SmallFortuneBonus", 20, 0, 29, 10, rules::WinLoseType::DealerWin, FB::FBFiveAces, AH::None,
     shell::AudioNames::SND_GAME_UI_WIN, "win", 2},
    {"HugeAceHighBonus", 0, 90, 100, 10, rules::WinLoseType::Push, FB::None, AH::DealerJoker,
     shell::AudioNames::SND_BIG_WIN, "huge", 2},
    {"BigAceHighBonus", 0, 90, 100, 10, rules::WinLoseType::Push, FB::None, AH::DealerNoJoker,
     shell::AudioNames::SND_PAIRPLUS_ANTE_BONUS, "huge", 2},
    {"PlainWin", 0, 0, 19.5, 10, rules::WinLoseType::PlayerWin, FB::None, AH::None,
     shell::AudioNames::SND_GAME_UI_WIN, "win", 2},
    {"Loss", 0, 0, 0, 10, rules::WinLoseType::DealerWin, FB::None, AH::None,
     shell::AudioNames::SND_GAME_UI_LOSE, "", 0},
    {"Push", 0, 0, 10, 10, rules::WinLoseType::Push, FB::None, AH::None,
     shell::AudioNames::SND_GAME_UI_LOSE, "", 0},
    {"Foul", 0, 0, 0, 10, rules::WinLoseType::PlayerFoul, FB::None, AH::None,
     shell::AudioNames::SND_GAME_UI_LOSE, "", -1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Results, PayoutReaction, testing::ValuesIn(ReactionCases),
                         [](const testing::TestParamInfo<ReactionCase>& param) {
                             return param.param.name;
                         });

// --- whole rounds ---------------------------------------------------------------------

TEST(WholeRounds, BalanceStoredBetsAndChipsAgreeAfterEachRoundAtBothTables) {
    for (rules::PaiGowPlayMode mode :
         {rules::PaiGowPlayMode::Regular, rules::PaiGowPlayMode::FaceUp}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ChipTable table({.table = mode});
        table.Open();
        const std::string side(SideSpot(mode));
        table.screen.TapChip(100);
        table.screen.TapChip(500);
        // Makes the side spot the active one, so the next 100 goes there and the play bet stays at
        // 100 + 500 = 600.
        table.Driver().Tap(ChipTable::Spot(side) + "/Button");
        table.screen.TapChip(100);
        table.Settle();

        // The balance before the first deal. It is carried from round to round by hand, so an
        // error in one round is not hidden by reading the balance again.
        double expected = table.Globals().Money();
        struct Round {
            std::string_view dealer, player, low1, low2;
        };
        // Win, loss and push are mixed so that each payout starts from the chips another kind of
        // outcome left behind. The play and side bets stay the same throughout.
        const Round rounds[] = {
            {WeakSeven, StrongSeven, "Kh", "Kd"},     {StrongSeven, WeakSeven, "3d", "2c"},
            {StraightSeven, StrongSeven, "As", "Ad"}, {StrongSeven, WeakSeven, "3d", "2c"},
            {WeakSeven, StrongSeven, "Kh", "Kd"},     {StrongSeven, WeakSeven, "3d", "2c"}};
        std::vector<int> pooled;
        for (const Round& round : rounds) {
            table.PlayRound(round.dealer, round.player, round.low1, round.low2);
            ASSERT_TRUE(table.screen.result.has_value());
            // The net change of one round. With 600 and 100 staked, a round that returns nothing
            // lowers it by 700.
            expected += table.screen.result->total - table.screen.result->totalWager;
            ASSERT_TRUE(table.WaitForPayoutHandled());
            EXPECT_TRUE(table.backInPickerAtPayoutEnd);
            table.Settle();

            // The rebet already lies on the spots here, yet the balance must not show it, because
            // its stake is taken only at the next deal.
            EXPECT_EQ(table.Globals().Money(), expected);
            EXPECT_EQ(table.Bets().PlayBet(), 600);
            EXPECT_EQ(table.Bets().Bet(mode == rules::PaiGowPlayMode::FaceUp
                                           ? BetHolder::Type::AceHighBonus
                                           : BetHolder::Type::FortuneBonus),
                      100);
            // The player tapped 100 before 500, but the rebet lays out the change of 600, which
            // puts the 500 at the bottom.
            EXPECT_EQ(table.ColumnOn("BetHolder_Play", 0), (std::vector<double>{500, 100}));
            EXPECT_EQ(table.ColumnOn(side, 0), (std::vector<double>{100}));
            // Counted after the rebet has landed, at the same point of each round, so the numbers
            // can be compared.
            pooled.push_back(table.PooledChipCount());
        }
        // Chips lost to the dealer come back to their pools: the table stops
        // making chip objects once the first rounds have been paid.
        EXPECT_EQ(pooled.back(), pooled[2]);
    }
}

}  // namespace
}  // namespace paigow::table
