/*
 * Checks the chip picker's folding, paging and dragging, and how it shares the table with a
 * running round. Most tests use ControlsTable and read the picker back as node positions, visible
 * chips and event counts; the last two play on the full TableScreen. The slide index and the
 * extended flag live in the context's shared ChipNavigation, so a test can set or read them apart
 * from the scene. Moves take time, so a test settles the picker, or steps long enough, before it
 * reads a resting position.
 */
#include "table/chips/ChipNavigation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/Node.h"
#include "shell/GameSpeed.h"
#include "table/TableScreen.h"
#include "table/controls/ControlsTable.h"
#include "table/controls/DealButton.h"
#include "table/round/BetHandler.h"

namespace paigow::table {
namespace {

using test::ControlsTable;

// The viewport sits inside the scroll view: folding moves and resizes the outer node, paging
// shifts the inner one.
constexpr const char* ScrollView = "ChipNavigation/ChipScrollView";
constexpr const char* Viewport = "ChipNavigation/ChipScrollView/ChipViewport";

// Enough to tell both fold and slide. Unfolded, the scroll view rests at y -320 and is 600 wide;
// folded, at y -405 and 500 wide. viewportX is -660 times the slide index, so slide 1 rests at
// -660.
struct PickerState {
    engine::Vector3 scrollPosition;
    engine::Vector2 scrollSize;
    float viewportX;
};

PickerState Read(ControlsTable& table) {
    const engine::Node& scroll = table.driver.Get(ScrollView);
    return {scroll.LocalPosition(), scroll.Size(), table.driver.Get(Viewport).LocalPosition().x};
}

// Which picker chips a player can see (and so tap) now.
std::vector<double> VisibleChips(ControlsTable& table) {
    std::vector<double> visible;
    // The chips in the order of the row: five on the first slide, five on the second, and the
    // largest alone on the third.
    for (const double value : {100.0, 500.0, 1000.0, 5000.0, 25000.0, 100000.0, 500000.0, 1000000.0,
                               5000000.0, 10000000.0, 20000000.0}) {
        if (table.driver.IsVisible(ControlsTable::Chip(value))) visible.push_back(value);
    }
    return visible;
}

// Counts from its construction on. The tests build it after Open, so the unfolding that comes with
// opening the table is not counted. The handlers capture this, so the object has to stay where it
// was built.
struct PickerEvents {
    explicit PickerEvents(engine::Context& context) {
        auto& picker = context.Shared<ChipNavigation>();
        subscriptions.Add(picker.OnShow, [this] { ++shows; });
        subscriptions.Add(picker.OnHide, [this] { ++hides; });
        subscriptions.Add(picker.OnPressed, [this] { ++spotOpens; });
        subscriptions.Add(picker.OnReturnLayerPressedEvent, [this] { ++returnLayer; });
        subscriptions.Add(context.Shared<DealButton>().OnPressed, [this] { ++deals; });
    }
    int shows = 0, hides = 0, spotOpens = 0, returnLayer = 0, deals = 0;
    engine::SubscriptionSet subscriptions;
};

TEST(ChipNavigationTest, UnfoldsWhenTheTableOpensAndFoldsBackFromTheBareTable) {
    ControlsTable table;
    table.Open();
    const PickerState open = Read(table);
    EXPECT_EQ(open.scrollPosition, (engine::Vector3{0, -320, 0}));
    EXPECT_EQ(open.scrollSize, (engine::Vector2{600, 150}));
    EXPECT_EQ(open.viewportX, 0);
    EXPECT_TRUE(table.Context().Shared<ChipNavigation>().isExtended);
    EXPECT_TRUE(table.driver.IsVisible("ChipReturnLayer"));
    EXPECT_EQ(table.driver.Get("ChipArrowLeft").LocalPosition().x, -310);
    EXPECT_EQ(table.driver.Get("ChipArrowRight").LocalPosition().x, 310);
    EXPECT_EQ(table.driver.Get("ChipBackgroundMask").GetColor(), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(VisibleChips(table), (std::vector<double>{100, 500, 1000, 5000, 25000}));
    // The five stacks of a slide are centred under the picker.
    EXPECT_EQ(table.driver.Get(ControlsTable::Chip(100)).WorldPosition().x, -220);
    // 100 and 25000 stand equally far from the centre, at -220 and 220.
    EXPECT_EQ(table.driver.Get(ControlsTable::Chip(25000)).WorldPosition().x, 220);

    PickerEvents events(table.Context());
    table.driver.Tap("ChipReturnLayer");
    table.SettlePicker();
    const PickerState folded = Read(table);
    EXPECT_EQ(folded.scrollPosition, (engine::Vector3{0, -405, 0}));
    EXPECT_EQ(folded.scrollSize, (engine::Vector2{500, 150}));
    // The row draws together as the picker narrows: the first chip moves from -220 to -175.
    EXPECT_EQ(table.driver.Get(ControlsTable::Chip(100)).WorldPosition().x, -175);
    EXPECT_FALSE(table.driver.IsVisible("ChipArrowLeft"));
    EXPECT_FALSE(table.driver.IsVisible("ChipReturnLayer"));
    EXPECT_EQ(events.returnLayer, 1);
    EXPECT_EQ(events.deals, 0) << "closing the picker is not a deal";
    // Closing by the return layer raises the layer's own event. OnHide is seen when a deal folds
    // the picker, as the spot test below shows.
    EXPECT_EQ(events.hides, 0);
}

TEST(ChipNavigationTest, ArrowsPageThroughTheSlidesAtAFixedPace) {
    // Paging ignores the game speed; the fastest and slowest settings agree.
    for (const auto speed :
         {shell::GameSpeed::SpeedType::SuperFast, shell::GameSpeed::SpeedType::Normal}) {
        SCOPED_TRACE(static_cast<int>(speed));
        ControlsTable fresh;
        // Set before Open, so the chosen speed is in force from the moment the table loads.
        shell::GameSpeed(fresh.Context()).SetCurrentSpeedType(speed);
        fresh.Open();
        const engine::Color disabled = fresh.Picker().disabledColor;
        EXPECT_EQ(fresh.driver.Get("ChipArrowLeft").GetColor(), disabled);
        EXPECT_EQ(fresh.driver.Get("ChipArrowRight").GetColor(), engine::Color::White());

        fresh.driver.Tap("ChipArrowRight");
        // The turn must still be running after 0.4 s and be over some 0.15 s later, which brackets
        // its length at both speeds.
        fresh.driver.StepSeconds(0.4f);
        EXPECT_TRUE(fresh.Picker().isMoving);
        fresh.driver.Tap("ChipArrowRight");  // while moving: a click and nothing more
        // The index moves on as the turn begins, not when it ends. It would read 2 here if the
        // second tap had counted.
        EXPECT_EQ(fresh.Context().Shared<ChipNavigation>().index, 1);
        // Both taps click, including the one that turns no page.
        EXPECT_EQ(fresh.CountOf("SND_BUTTON1"), 2);
        fresh.driver.StepSeconds(0.15f);
        EXPECT_FALSE(fresh.Picker().isMoving);
        fresh.SettlePicker();
        EXPECT_EQ(Read(fresh).viewportX, -660);
        EXPECT_EQ(VisibleChips(fresh),
                  (std::vector<double>{100000, 500000, 1000000, 5000000, 10000000}));
        EXPECT_EQ(fresh.driver.Get("ChipArrowLeft").GetColor(), engine::Color::White());
    }
}

TEST(ChipNavigationTest, TheLastSlideHoldsTheBiggestChip) {
    ControlsTable table;
    table.Open();
    table.driver.Tap("ChipArrowRight");
    // Each turn has to finish before the next tap, because an arrow tapped during a turn does not
    // page.
    table.SettlePicker();
    table.driver.Tap("ChipArrowRight");
    table.SettlePicker();
    table.driver.Tap("ChipArrowRight");  // already on the last slide
    table.SettlePicker();
    // Two turns reach index 2, and the third tap leaves it there instead of wrapping round to the
    // first slide.
    EXPECT_EQ(table.Context().Shared<ChipNavigation>().index, 2);
    EXPECT_EQ(VisibleChips(table), (std::vector<double>{20000000}));
    EXPECT_EQ(table.driver.Get("ChipArrowRight").GetColor(), table.Picker().disabledColor);

    // A chip of the last slide goes onto the bet like any other.
    table.driver.Tap(ControlsTable::Chip(20000000));
    EXPECT_EQ(table.PlayBet(), 20000000);
}

TEST(ChipNavigationTest, ADragOfTheRowTurnsToTheSlideItWasPulledTowards) {
    // A negative drag pulls towards the next slide, a positive one towards the previous. The last
    // two cases pull outwards at the ends of the row, -300 on slide 2 and 40 on slide 0, and must
    // come back to the slide they started from.
    const struct {
        float dragX;
        int startSlide;
        int slide;
    } cases[] = {{-120, 0, 1}, {80, 1, 0}, {-300, 2, 2}, {40, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dragX);
        ControlsTable table;
        // Set before Open, so the table opens with this slide already in view.
        table.Context().Shared<ChipNavigation>().index = c.startSlide;
        table.Open();
        // Places the row where a finger would have left it, then runs the check for a slide change
        // directly.
        table.driver.Get("AvailableChipSet").SetLocalPosition({c.dragX, 0, 0});
        table.Picker().CheckSlideUpdate();
        // The row's offset moves to the viewport, so nothing jumps when the drag ends.
        EXPECT_EQ(table.driver.Get("AvailableChipSet").LocalPosition().x, 0);
        // For the drag of 80 from slide 1 the viewport stands at -660 + 80 = -580, and from there
        // it settles at 0, the place of slide 0.
        EXPECT_EQ(Read(table).viewportX, static_cast<float>(c.startSlide) * -660 + c.dragX);
        table.SettlePicker();
        EXPECT_EQ(table.Context().Shared<ChipNavigation>().index, c.slide);
        EXPECT_EQ(Read(table).viewportX, static_cast<float>(c.slide) * -660);
    }
}

TEST(ChipNavigationTest, ASpotOpensTheFoldedPickerOnlyBetweenRounds) {
    ControlsTable table({.balance = 10000});
    // The deal further down needs a bet on the spot.
    BetHandler(table.Context()).SetPlayBet(100);
    table.Open();
    PickerEvents events(table.Context());

    table.driver.Tap(ControlsTable::SpotName);  // unfolded: the spot only selects the bet
    EXPECT_EQ(events.spotOpens, 0);

    table.driver.Tap("DealButton");
    table.SettlePicker();
    EXPECT_EQ(events.deals, 1);
    // The deal folds the picker, and this time OnHide is raised.
    EXPECT_EQ(events.hides, 1);
    table.driver.Tap(ControlsTable::SpotName);  // a round runs: blocked
    table.SettlePicker();
    EXPECT_EQ(events.spotOpens, 0);
    EXPECT_FALSE(table.Context().Shared<ChipNavigation>().isExtended);

    table.FinishRound();
    table.driver.Tap(ControlsTable::SpotName);
    // The spot's event comes with the tap itself. The position and OnShow are checked once the
    // picker has settled.
    EXPECT_EQ(events.spotOpens, 1);
    table.SettlePicker();
    EXPECT_EQ(Read(table).scrollPosition, (engine::Vector3{0, -320, 0}));
    EXPECT_EQ(events.shows, 1);
    EXPECT_TRUE(table.driver.IsVisible("ChipReturnLayer"));
}

TEST(ChipNavigationTest, ARemoteShowDuringTheDealFoldDoesNotCancelTheRound) {
    ControlsTable table({.balance = 10000});
    BetHandler(table.Context()).SetPlayBet(100);
    table.Open();
    PickerEvents events(table.Context());
    table.driver.Tap("DealButton");
    // Five frames after the tap the round has begun but the picker has had little time to fold,
    // which is when the request to show arrives.
    table.driver.Step(5);
    table.Context().Shared<ChipNavigation>().OnRemoteShow.Raise();
    table.SettlePicker();
    // The request neither takes back the deal nor raises a second one, and the picker still ends
    // up folded.
    EXPECT_EQ(events.deals, 1);
    EXPECT_FALSE(table.Context().Shared<ChipNavigation>().isExtended);

    table.FinishRound();
    table.Context().Shared<ChipNavigation>().OnRemoteShow.Raise();  // between rounds it opens
    table.SettlePicker();
    EXPECT_TRUE(table.Context().Shared<ChipNavigation>().isExtended);
    EXPECT_EQ(Read(table).scrollPosition.y, -320);
}

TEST(ChipNavigationTest, TheSlideIsKeptForTheNextVisitOfTheTable) {
    ControlsTable table;
    table.Open();
    table.driver.Tap("ChipArrowRight");
    table.SettlePicker();
    // Loading the scene again builds new nodes, but the index is in the context's shared state and
    // outlives them. The viewport is therefore placed at -660 without a tap.
    table.driver.LoadScene(ControlsTable::SceneName);  // back from the lobby
    table.SettlePicker();
    EXPECT_EQ(Read(table).viewportX, -660);
    EXPECT_EQ(VisibleChips(table),
              (std::vector<double>{100000, 500000, 1000000, 5000000, 10000000}));
}

TEST(ChipNavigationTest, TheTutorialUnfoldsWithoutTheReturnLayerOnItsOwnSteps) {
    // Steps 0 and 7 unfold the picker; 3 stands for a step that leaves it alone.
    for (const int step : {0, 3, 7}) {
        SCOPED_TRACE(step);
        ControlsTable table;
        table.Open();
        // Folded first, because the table opens unfolded and a step that did nothing would
        // otherwise look like one that unfolds.
        table.driver.Tap("ChipReturnLayer");
        table.SettlePicker();
        table.Picker().ShowForTutorial(step);
        table.SettlePicker();
        const bool unfolds = step == 0 || step == 7;
        EXPECT_EQ(table.Context().Shared<ChipNavigation>().isExtended, unfolds);
        EXPECT_EQ(Read(table).scrollPosition.y, unfolds ? -320 : -405);
        // Holds for every step: at 3 the picker stays folded, and at 0 and 7 it unfolds but the
        // layer that would close it stays hidden.
        EXPECT_FALSE(table.driver.IsVisible("ChipReturnLayer"));
    }
}

TEST(ChipNavigationTest, AtTheTableTheArrowsBringTheBigChipsWithinReach) {
    test::TableScreen table({.balance = 50000});
    table.Open();
    EXPECT_TRUE(table.driver.IsVisible("Chip_25000"));
    EXPECT_FALSE(table.driver.IsVisible("Chip_100000"));
    // A tap on a chip outside the viewport throws, so a test cannot bet with a chip the player
    // would first have to page to.
    EXPECT_THROW(table.driver.Tap("Chip_100000"), std::runtime_error);

    table.driver.Tap("ChipArrowRight");
    // Longer than a page turn, which is over within about 0.55 s.
    table.driver.StepSeconds(0.6f);
    EXPECT_FALSE(table.driver.IsVisible("Chip_25000"));
    table.TapChip(100000);
    EXPECT_EQ(BetHandler(table.Context()).PlayBet(), 100000);

    // More than the balance: the deal is refused and the picker stays open.
    table.TapDeal();
    table.driver.StepSeconds(1);
    EXPECT_TRUE(table.driver.IsVisible("DealButton"));
    EXPECT_TRUE(table.Context().Shared<ChipNavigation>().isExtended);
    // A refused deal does not raise OnPressed: the bet of 100,000 is above the balance of 50,000,
    // and the log stays without a press.
    EXPECT_EQ(table.Count("DealButton.OnPressed"), 0);
}

TEST(ChipNavigationTest, AFingerSlidingAlongTheRowPagesItInsteadOfBetting) {
    // Large enough to cover any chip touched here, so a bet that stays the same is due to the drag
    // and not to a lack of money.
    test::TableScreen table({.balance = 50000000});
    table.Open();
    auto& picker = table.Context().Shared<ChipNavigation>();
    // Pulled left from the first chip: the next slide, and no chip is bet.
    table.driver.Drag("Chip_100", {-200, 0});
    table.driver.StepSeconds(0.6f);
    EXPECT_EQ(picker.index, 1);
    // The row's own offset is back at 0 and the viewport carries the whole shift, as when
    // CheckSlideUpdate is called directly.
    EXPECT_EQ(table.driver.Get("AvailableChipSet").LocalPosition().x, 0);
    EXPECT_EQ(table.driver.Get(Viewport).LocalPosition().x, -660);
    EXPECT_TRUE(table.driver.IsVisible("Chip_100000"));
    EXPECT_FALSE(table.driver.IsVisible("Chip_100"));
    EXPECT_EQ(BetHandler(table.Context()).PlayBet(), 0);

    // A finger that wobbles less than a drag taps the chip as it would.
    table.driver.Drag("Chip_100000", {6, 0}, 2);
    EXPECT_EQ(BetHandler(table.Context()).PlayBet(), 100000);
    EXPECT_EQ(picker.index, 1);

    // Pulled right: back to the first slide.
    table.driver.Drag("Chip_500000", {150, 0});
    table.driver.StepSeconds(0.6f);
    EXPECT_EQ(picker.index, 0);
    EXPECT_EQ(table.driver.Get(Viewport).LocalPosition().x, 0);
    // This drag began on the 500,000 chip. Had it counted as a tap, the bet would be 600,000.
    EXPECT_EQ(BetHandler(table.Context()).PlayBet(), 100000);
}

}  // namespace
}  // namespace paigow::table
