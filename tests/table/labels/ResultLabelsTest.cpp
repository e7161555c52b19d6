/*
 * Checks the five result labels and the total bet against the events that drive them, without
 * playing a round. The label tests raise a result on the shared BetHandler, let the fades run and
 * compare words, colours and opacity. They then raise the events that lead back to betting and
 * expect the labels to be gone. The total bet tests change bets through BetHandler and record the
 * texts frame by frame while the amount counts to what was paid back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/ChipNavigation.h"
#include "table/controls/DealButton.h"
#include "shell/GameSpeed.h"
#include "table/labels/LabelsScreen.h"
#include "table/labels/WinLoseLabel.h"
#include "table/round/BetHandler.h"

namespace paigow::table {
namespace {

using test::ColourOf;
using test::LabelsScreen;
using test::Shown;
using W = rules::WinLoseType;

constexpr std::string_view Win = "#1CFD37";
constexpr std::string_view Lose = "#FC3B1B";
constexpr std::string_view PushColour = "#26C2F6";

// The expected arrays are matched to these names by index, so a change of order here must be made
// in every case as well.
constexpr std::array<std::string_view, 5> LabelNames = {
    "PlayerLowResult", "PlayerHighResult", "DealerLowResult", "DealerHighResult", "TotalResult"};

// What one result label shows: nothing, or a text in a colour.
struct Showing {
    // An empty text stands for a label that is not visible, which is also what Shown returns for
    // one.
    std::string_view text;
    std::string_view colour;
};
constexpr Showing Nothing{};

struct OutcomeCase {
    const char* name;
    // The cases fill this in the order total, low hand, high hand.
    rules::WinLoseLabelData data;
    // In the order of LabelNames.
    std::array<Showing, 5> expected;
};

// A new screen is opened for each test, but the cases looped over inside a test share one and have
// to clear it themselves.
class ResultLabels : public ::testing::Test {
protected:
    ResultLabels() { screen.Open(); }

    void Settle(const rules::WinLoseLabelData& data) {
        Context().Shared<BetHandler>().OnWinLoseLabels.Raise(data);
        // Without this wait the labels would still be part way through their fade and miss the
        // check for full opacity.
        screen.SettleFades();
    }
    void ExpectShowing(const std::array<Showing, 5>& expected, const std::string& why) {
        for (std::size_t i = 0; i < LabelNames.size(); ++i) {
            const std::string_view label = LabelNames[i];
            SCOPED_TRACE(why + ", " + std::string(label));
            EXPECT_EQ(Shown(screen.driver, label), expected[i].text);
            // Colour and opacity are compared only where a text is expected; what a hidden label
            // still holds does not matter.
            if (!expected[i].text.empty()) {
                EXPECT_EQ(ColourOf(screen.driver, label), expected[i].colour);
                EXPECT_FLOAT_EQ(screen.driver.Get(label).Alpha(), 1.0f);
            }
        }
    }
    void ExpectAllHidden() {
        for (std::string_view label : LabelNames)
            EXPECT_FALSE(screen.driver.IsVisible(label)) << label;
    }
    engine::Context& Context() { return screen.Context(); }

    LabelsScreen screen;
};

TEST_F(ResultLabels, EveryOutcomeShowsItsWordsInItsColour) {
    // The second case shows how a copy is split up: the low hand is PlayerCopyWin, so the player's
    // low label reads "COPY (Banker)" in the winning colour, the dealer's low label reads "COPY"
    // in the losing one, and the total names the banker instead of the player.
    const std::vector<OutcomeCase> cases = {
        {"both hands won",
         {W::PlayerWin, W::PlayerWin, W::PlayerWin},
         {{{"WINNER", Win}, {"WINNER", Win}, Nothing, Nothing, {"YOU WIN", Win}}}},
        {"low copied at the player's banker seat, high won",
         {W::PlayerWin, W::PlayerCopyWin, W::PlayerWin},
         {{{"COPY (Banker)", Win},
           {"WINNER", Win},
           {"COPY", Lose},
           Nothing,
           {"BANKER WINS", Win}}}},
        {"both hands lost",
         {W::DealerWin, W::DealerWin, W::DealerWin},
         {{Nothing, Nothing, {"WINNER", Win}, {"WINNER", Win}, {"DEALER WINS", Lose}}}},
        {"high copied at the dealer's banker seat, low lost",
         {W::DealerWin, W::DealerWin, W::DealerCopyWin},
         {{Nothing,
           {"COPY", Lose},
           {"WINNER", Win},
           {"COPY (Banker)", Win},
           {"BANKER WINS", Lose}}}},
        {"one hand each",
         {W::Push, W::PlayerWin, W::DealerWin},
         {{{"WINNER", Win}, Nothing, Nothing, {"WINNER", Win}, {"PUSH", PushColour}}}},
        {"a copy given to nobody",
         {W::Push, W::Push, W::PlayerWin},
         {{Nothing, {"WINNER", Win}, Nothing, Nothing, {"PUSH", PushColour}}}},
        {"a foul",
         {W::PlayerFoul, W::PlayerFoul, W::PlayerFoul},
         {{Nothing, Nothing, Nothing, Nothing, {"FOUL", Lose}}}},
    };
    for (const OutcomeCase& c : cases) {
        Settle(c.data);
        ExpectShowing(c.expected, c.name);
        // The next round's deal clears the table of them.
        Context().Shared<DealButton>().OnPressed.Raise();
        // The clearing must finish before the next case, or words from this one could be taken for
        // its result.
        screen.SettleFades();
        ExpectAllHidden();
    }
}

TEST_F(ResultLabels, TextIsTheColourTagAroundTheWord) {
    Settle({W::PlayerWin, W::PlayerWin, W::DealerCopyWin});
    // Compares the raw text, including the space after the tag, which Shown trims away and the
    // other tests therefore cannot notice.
    EXPECT_EQ(screen.driver.Get("TotalResult").Text(), "<color=#1CFD37> YOU WIN</color>");
    EXPECT_EQ(screen.driver.Get("PlayerHighResult").Text(), "<color=#FC3B1B> COPY</color>");
}

TEST_F(ResultLabels, ForcedPushNamesTheDealersAceHighAndNothingElse) {
    // Last round's labels are still up when the forced push comes.
    Settle({W::PlayerWin, W::PlayerWin, W::PlayerWin});
    // Raised while three labels of the last round are showing, so the forced push has to hide the
    // player's two as well as write its own.
    Context().Shared<BetHandler>().OnWinLoseForcedPush.Raise();
    screen.SettleFades();
    ExpectShowing(
        {{Nothing, Nothing, Nothing, {"PUSH", PushColour}, {"ACE-HIGH PAI GOW", PushColour}}},
        "forced push");
}

TEST_F(ResultLabels, EveryWayBackToBettingHidesThem) {
    const std::vector<std::pair<const char*, std::function<void(engine::Context&)>>> triggers = {
        {"deal", [](engine::Context& c) { c.Shared<DealButton>().OnPressed.Raise(); }},
        {"next round prepared",
         [](engine::Context& c) { c.Shared<DealButton>().OnPrepareForNextRound.Raise(); }},
        {"picker opened", [](engine::Context& c) { c.Shared<ChipNavigation>().OnPressed.Raise(); }},
        {"chip pressed",
         [](engine::Context& c) { c.Shared<ChipGameModule>().OnAnyChipPressed.Raise(); }},
    };
    // The labels are brought up again for each trigger, so every one of them has to do the hiding
    // on its own.
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        Settle({W::DealerWin, W::DealerWin, W::DealerWin});
        // Guards against an empty success: labels that never appeared would pass the hidden check
        // too.
        ASSERT_TRUE(screen.driver.IsVisible("TotalResult"));
        trigger(Context());
        screen.SettleFades();
        ExpectAllHidden();
    }
}

TEST_F(ResultLabels, FadesLastThreeTenthsOfASecondTimesTheGameSpeed) {
    shell::GameSpeed(Context()).SetCurrentSpeedType(shell::GameSpeed::SpeedType::Normal);
    Context().Shared<BetHandler>().OnWinLoseLabels.Raise({W::Push, W::Push, W::Push});
    engine::Node& total = screen.driver.Get("TotalResult");
    // Half of the 0.3 second fade. The opacity should be near 0.5, and the wide limits leave room
    // for whole frames.
    screen.driver.StepSeconds(0.15f);
    EXPECT_GT(total.Alpha(), 0.3f);
    EXPECT_LT(total.Alpha(), 0.7f);
    // Makes 0.32 seconds in all, just past the end of the fade.
    screen.driver.StepSeconds(0.17f);
    EXPECT_FLOAT_EQ(total.Alpha(), 1.0f);

    // The speed is changed before the event, so the fade out that follows runs at the new one.
    shell::GameSpeed(Context()).SetCurrentSpeedType(shell::GameSpeed::SpeedType::SuperFast);
    Context().Shared<DealButton>().OnPressed.Raise();
    // A tenth of a second is a third of the normal fade, so this passes only if the speed really
    // shortens it.
    screen.driver.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(total.Alpha(), 0.0f);
}

// The amount a counting total shows after its arrow ("$100<color=..> <sprite=0 tint>
// $250</color>").
double CountedAmount(const std::string& text) {
    const std::size_t arrow = text.find("tint> $");
    // The value lies below any amount the callers accept, so a text without the arrow fails their
    // range checks.
    if (arrow == std::string::npos) return -1;
    // Skips the seven characters of "tint> $" to land on the first digit. Amounts must be written
    // out in full, as stod would read "12.5k" as 12.5.
    const std::size_t start = arrow + 7;
    return std::stod(text.substr(start, text.find("</color>") - start));
}

class TotalBet : public ::testing::Test {
protected:
    TotalBet() { screen.Open(); }

    std::string Text() { return screen.driver.Get("TotalBetValue").Text(); }
    // Handlers are made afresh for each use; the bets outlive them, as they belong to the context
    // and not to the handler.
    BetHandler Bets() { return BetHandler(screen.Context()); }
    // Settles a round paying back `paid` and keeps every text the total shows.
    std::vector<std::string> CountTo(double paid) {
        const rules::WinLoseData data(paid, 0, 0, Bets().PlayBet(), W::PlayerWin, {}, {}, {}, {});
        screen.Context().Shared<BetHandler>().OnWinLose.Raise(data);
        // The first entry is the text right after the event, before a frame has passed, so the
        // start of the count is caught too.
        std::vector<std::string> shown{Text()};
        for (int frame = 0; frame < 90; ++frame) {
            screen.driver.Step();
            // Only changes are kept, so the length of the list tells how many steps the count
            // took.
            if (shown.back() != Text()) shown.push_back(Text());
        }
        return shown;
    }

    LabelsScreen screen;
};

TEST_F(TotalBet, ShowsTheSumOfTheThreeBetsAsTheyChange) {
    EXPECT_EQ(Text(), "$0");
    Bets().SetPlayBet(500);
    EXPECT_EQ(Text(), "$500");
    Bets().SetFortuneBonusBet(12000);
    // 500 and 12,000 add up to 12,500, which is long enough to be shortened; the third bet stays
    // at zero.
    EXPECT_EQ(Text(), "$12.5k");
}

TEST_F(TotalBet, CountsFromTheBetToWhatCameBackInTheResultsColour) {
    struct Case {
        const char* name;
        double paid;
        std::string_view colour;
    };
    // Against a bet of 100 the colour follows the comparison, not the result type: 250 is a win,
    // 100 a push, and 50 is a loss although something came back. CountTo passes PlayerWin for all
    // four.
    for (const Case& c : {Case{"won", 250, Win}, Case{"lost", 0, Lose},
                          Case{"partly lost", 50, Lose}, Case{"pushed", 100, PushColour}}) {
        SCOPED_TRACE(c.name);
        // Sets the starting amount anew, since the previous case left its finished count on the
        // same screen.
        Bets().SetPlayBet(100);
        const std::vector<std::string> shown = CountTo(c.paid);
        const std::string prefix = "$100<color=" + std::string(c.colour) + "> <sprite=0 tint> $";
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        for (const std::string& text : shown) ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
        EXPECT_EQ(shown.back(), prefix + std::to_string(static_cast<int>(c.paid)) + "</color>");
        // It runs one way only and never passes what came back.
        double last = CountedAmount(shown.front());
        EXPECT_EQ(last, 100);
        for (const std::string& text : shown) {
            const double amount = CountedAmount(text);
            EXPECT_GE(amount, std::min(100.0, c.paid)) << text;
            EXPECT_LE(amount, std::max(100.0, c.paid)) << text;
            // Equal neighbours are allowed in both directions, which also covers the push, where
            // the amount stays at 100.
            EXPECT_TRUE(c.paid >= 100 ? amount >= last : amount <= last) << text;
            last = amount;
        }
        // From 100 to 100 there is nothing to count, so only the other cases must show
        // intermediate steps.
        if (c.paid != 100) {
            EXPECT_GT(shown.size(), 5u);
        }
    }
}

TEST_F(TotalBet, NothingBetCountsNothing) {
    // With no bet and nothing paid back, the plain total must stay, without arrow or colour.
    CountTo(0);
    EXPECT_EQ(Text(), "$0");
}

TEST_F(TotalBet, ANewBetDuringTheCountReplacesIt) {
    Bets().SetPlayBet(100);
    screen.Context().Shared<BetHandler>().OnWinLose.Raise(
        rules::WinLoseData(195, 0, 0, 100, W::PlayerWin, {}, {}, {}, {}));
    // Five frames in, the count is still under way when the new bet arrives.
    screen.driver.Step(5);
    Bets().SetPlayBet(300);
    // Gives the old count ample time to write over the new bet, if it were still running.
    screen.driver.StepSeconds(1.2f);
    EXPECT_EQ(Text(), "$300");
}

}  // namespace
}  // namespace paigow::table
