/*
 * Checks the smaller parts around the table: the player count, the logo and dealer figure, the
 * scaling of the chip flights, and the way back to the lobby. Most tests open a ControlsTable and
 * then raise the round's events on the shared objects in the context, so no real round has to be
 * played. Values that must influence the opening, such as a stored count, a bet or a dealer
 * figure, are put in place before Open. Results are read from label texts, node positions and the
 * calls the fake loader has counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "table/controls/BackToLobby.h"
#include "table/controls/ControlsTable.h"
#include "table/controls/ParentObjectSetup.h"
#include "table/controls/PlayerCount.h"
#include "table/controls/TableControlsBuilder.h"
#include "table/presentation/IDealerAnimation.h"
#include "table/round/BetHandler.h"
#include "table/round/Dealer.h"
#include "table/round/SplitButton.h"

namespace paigow::table {
namespace {

using test::ControlsTable;

// Reads the number from the label, not from the counter, so the tests see what the player sees. A
// text that does not start with a number makes stoi throw and fails the test.
int ShownCount(ControlsTable& table) {
    return std::stoi(table.driver.Text("PlayerCountText"));
}

TEST(PlayerCountTest, TheCountDriftsByAtMostThreeEveryFiveToTenRoundsWithinTheTablesRange) {
    const struct {
        rules::PaiGowPlayMode mode;
        int min;
        int max;
    } tables[] = {{rules::PaiGowPlayMode::Regular, 40, 50},
                  {rules::PaiGowPlayMode::FaceUp, 50, 70}};
    for (const auto& t : tables) {
        SCOPED_TRACE(static_cast<int>(t.mode));
        ControlsTable table({.table = t.mode});
        table.Open();
        // The reference holds for the whole inner loop because the scene is not loaded again
        // there.
        const PlayerCount& counter = *table.driver.Get("PlayerCount").GetBehaviour<PlayerCount>();
        int count = ShownCount(table);
        EXPECT_GE(count, t.min);
        EXPECT_LE(count, t.max);
        int wait = counter.remainingHandsTillUpdate;
        // Forty updates at five to ten rounds apiece come to between 200 and 400 rounds, enough
        // for the count to wander towards the ends of its range.
        for (int update = 0; update < 40; ++update) {
            ASSERT_GE(wait, 5);
            ASSERT_LE(wait, 10);
            // Stops one round short of the update. With a wait of 7, six rounds must leave the
            // count alone and the seventh, raised below, may change it.
            for (int hand = 0; hand < wait - 1; ++hand) {
                table.Context().Shared<BetHandler>().OnRoundFinished.Raise();
            }
            EXPECT_EQ(ShownCount(table), count) << "no new count before the wait is over";
            table.Context().Shared<BetHandler>().OnRoundFinished.Raise();
            const int now = ShownCount(table);
            // A drift of zero is allowed, so only the size of the step is checked and not that the
            // number changed.
            EXPECT_LE(std::abs(now - count), 3);
            EXPECT_GE(now, t.min);
            EXPECT_LE(now, t.max);
            count = now;
            // Read again because the update has set the wait for the next one.
            wait = counter.remainingHandsTillUpdate;
        }
    }
}

TEST(PlayerCountTest, ACountNearTheEdgeOfTheRangeStaysInsideIt) {
    // The stored count moves by up to three and is then held in the 40 to 50 range. From 48 the
    // reach is 45 to 51, cut to 50; from 41 it is 38 to 44, cut to 40; from 45 both ends, 42 and
    // 48, fit. A stored 0 means no count yet, so the full range can come up.
    const struct {
        int current;
        int lowest;
        int highest;
    } cases[] = {{48, 45, 50}, {0, 40, 50}, {41, 40, 44}, {45, 42, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        // Both start beyond the range on the far side, so the first visit replaces them.
        int lowestSeen = 100;
        int highestSeen = 0;
        for (int visit = 0; visit < 60; ++visit) {
            // A fixed seed per visit, 1 to 60, keeps the draws repeatable. The equality checks
            // after the loop need both ends of the span to turn up among these visits.
            ControlsTable table({.seed = static_cast<std::uint64_t>(visit) + 1});
            // Stored before Open, because opening the table is what draws the new count from it.
            // Index 0 belongs to the regular table.
            table.Context().Shared<PlayerCount>().currentPlayerCounts[0] = c.current;
            table.Open();
            const int shown = ShownCount(table);
            lowestSeen = std::min(lowestSeen, shown);
            highestSeen = std::max(highestSeen, shown);
        }
        EXPECT_EQ(lowestSeen, c.lowest);
        EXPECT_EQ(highestSeen, c.highest);
    }
}

TEST(PlayerCountTest, CountsOfBothTablesCarryOverToTheNextVisit) {
    ControlsTable table({.table = rules::PaiGowPlayMode::FaceUp});
    table.Open();
    const int faceUpCount = ShownCount(table);
    table.Globals().SetSelectedTable(rules::PaiGowPlayMode::Regular);
    // The selected table is changed before the load, since the scene takes its table from there as
    // it is built.
    table.driver.LoadScene(ControlsTable::SceneName);
    const int regularCount = ShownCount(table);
    EXPECT_GE(regularCount, 40);
    EXPECT_LE(regularCount, 50);

    table.Globals().SetSelectedTable(rules::PaiGowPlayMode::FaceUp);
    table.driver.LoadScene(ControlsTable::SceneName);
    // Coming back counts as one more drift: a face-up count of 60 may now read 57 to 63, not a
    // fresh draw from 50 to 70.
    EXPECT_LE(std::abs(ShownCount(table) - faceUpCount), 3);
    const auto& counts = table.Context().Shared<PlayerCount>().currentPlayerCounts;
    // The regular count must be untouched by the visit to the other table.
    EXPECT_EQ(counts[0], regularCount);
}

// Keeps every mode it is given, so comparing with a list of one proves both the right mode and a
// single call.
struct RecordingDealerFigure final : IDealerAnimation {
    void InitializeDealer(rules::PaiGowPlayMode mode) override { shownFor.push_back(mode); }
    std::vector<rules::PaiGowPlayMode> shownFor;
};

TEST(AmbientHandlerTest, EachTableShowsItsOwnLogoAndDealer) {
    const struct {
        rules::PaiGowPlayMode mode;
        const char* shown;
        const char* hidden;
    } cases[] = {{rules::PaiGowPlayMode::Regular, "TableLogoGreen", "TableLogoBlue"},
                 {rules::PaiGowPlayMode::FaceUp, "TableLogoBlue", "TableLogoGreen"}};
    for (const auto& c : cases) {
        ControlsTable table({.table = c.mode});
        RecordingDealerFigure figure;
        // Has to be in the context before Open, because the figure is told its mode while the
        // table opens.
        table.Context().ProvideReference<IDealerAnimation>(figure);
        table.Open();
        EXPECT_TRUE(table.driver.IsVisible(c.shown));
        EXPECT_FALSE(table.driver.IsVisible(c.hidden));
        EXPECT_EQ(figure.shownFor, std::vector<rules::PaiGowPlayMode>{c.mode});
    }
}

TEST(ParentObjectSetupTest, AScreenNarrowerThanTheReferenceScalesTheChipFlightsAfterOneFrame) {
    engine::HeadlessDriver driver;
    driver.RegisterScene("Narrow", [](engine::Scene& scene) {
        engine::Node& canvas = scene.CreateRoot("Canvas");
        canvas.SetSize(975, 450);
        TableControlsBuilder::Build(canvas);
    });
    driver.LoadScene("Narrow");
    // The load frame has started the measure; it reads the canvas a frame on.
    EXPECT_EQ(driver.GetContext().Shared<ParentObjectSetup>().conversionRate, 1);
    driver.Step();
    EXPECT_EQ(driver.GetContext().Shared<ParentObjectSetup>().conversionRate, 0.5f);
    // Each coordinate is scaled; a zero one becomes the rate itself.
    EXPECT_EQ(driver.Get("UpperBackTransition").LocalPosition(),
              (engine::Vector3{-110, -160, 0.5f}));
    // At a rate of 0.5 these coordinates correspond to -175 and -405 at full size.
    EXPECT_EQ(driver.Get("LowerBackTransition").LocalPosition(),
              (engine::Vector3{-87.5f, -202.5f, 0.5f}));
}

TEST(BackToLobbyTest, TheBackKeyLeavesOnlyBetweenRoundsWithNothingInFront) {
    enum class InFront { Nothing, Popup, PopupClosedByThisPress, GotCoins, Shop };
    const struct {
        const char* what;
        InFront inFront;
        bool leaves;
    } cases[] = {{"the bare table", InFront::Nothing, true},
                 {"a dialog", InFront::Popup, false},
                 {"a dialog this press closed", InFront::PopupClosedByThisPress, false},
                 {"the chips just received", InFront::GotCoins, false},
                 {"the shop", InFront::Shop, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table per case starts the loader at zero calls and carries over nothing that was
        // in front.
        ControlsTable table;
        table.Open();
        table.popups.open = c.inFront == InFront::Popup;
        // By the time the table handles the key this dialog is already gone, so looking for an
        // open one is not enough; the press that closed it must not leave as well.
        table.popups.closedByBack = c.inFront == InFront::PopupClosedByThisPress;
        table.gotCoins.shownNow = c.inFront == InFront::GotCoins;
        table.driver.Get(ControlsTable::ShopName).SetActive(c.inFront == InFront::Shop);
        table.driver.PressBack();
        EXPECT_EQ(table.loader.calls, c.leaves ? 1 : 0);
        // Where the press is blocked no call is made, and the loader's last target is expected to
        // be still Game.
        EXPECT_EQ(table.loader.last, c.leaves ? shell::ILoadingScreenLoader::LoadTarget::Lobby
                                              : shell::ILoadingScreenLoader::LoadTarget::Game);
    }
}

TEST(BackToLobbyTest, ARoundBlocksTheBackKeyFromTheDealUntilItsResultIsSettled) {
    ControlsTable table({.balance = 10000});
    // The bet is set directly instead of tapping chips, and before Open, so the table comes up
    // ready to deal.
    BetHandler(table.Context()).SetPlayBet(100);
    table.Open();
    table.driver.Tap("DealButton");
    // The picker is still folding and the stake not taken yet, but the round is
    // on its way: leaving now would take the stake and lose the round.
    table.driver.PressBack();
    EXPECT_EQ(table.loader.calls, 0);
    // Lets the picker finish folding, which takes the round past the moment covered by the first
    // press.
    table.SettlePicker();
    table.driver.PressBack();
    EXPECT_EQ(table.loader.calls, 0);
    // Split, but the showdown has not settled or credited the round yet.
    table.Context().Shared<SplitButton>().OnPressed.Raise();
    table.driver.PressBack();
    EXPECT_EQ(table.loader.calls, 0);
    // The result, which the dealer credits as it is announced.
    table.Context().Shared<BetHandler>().OnWinLose.Raise(rules::WinLoseData{});
    table.driver.PressBack();
    // The total over four presses is one, so only the press after the result has left the table.
    EXPECT_EQ(table.loader.calls, 1);
}

}  // namespace
}  // namespace paigow::table
