#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/HeadlessDriver.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace paigow::engine {
namespace pointer_motion_test {

std::string Number(float value) {
    return std::to_string(static_cast<int>(std::lround(value)));
}

// Notes "<node>.<event>" for the hover, press and drag events its node
// hears; a drag also notes its delta, "Deal.drag(10,0)".
class MotionLog : public Behaviour {
public:
    explicit MotionLog(std::vector<std::string>& into) : events(into) {}

    std::function<void(const PointerEvent&)> onDrag;
    std::function<void()> onExit;

protected:
    void OnPointerEnter(const PointerEvent&) override { Note("enter"); }
    void OnPointerExit(const PointerEvent&) override {
        Note("exit");
        if (onExit) onExit();
    }
    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
    void OnPointerClick(const PointerEvent&) override { Note("click"); }
    void OnDrag(const PointerEvent& e) override {
        events.push_back(node().Name() + ".drag(" + Number(e.delta.x) + "," + Number(e.delta.y) +
                         ")");
        if (onDrag) onDrag(e);
    }

private:
    void Note(const char* what) { events.push_back(node().Name() + "." + what); }
    // Presses carry no movement.
    void Note(const char* what, const PointerEvent& e) {
        EXPECT_EQ(e.delta, (Vector2{})) << what;
        Note(what);
    }
    std::vector<std::string>& events;
};

using Events = std::vector<std::string>;

// A row ("Row", not interactable, centre 0,0) holding two buttons side by
// side: Deal at x -150 and Rebet at x 150, each 200 x 100. Everyone logs.
class PointerMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver.RegisterScene("Table", [this](Scene& scene) {
            Node& row = scene.CreateRoot("Row");
            rowLog = &row.AddBehaviour<MotionLog>(events);
            for (auto [name, x] : {std::pair{"Deal", -150.0f}, std::pair{"Rebet", 150.0f}}) {
                Node& button = row.AddChild(name);
                button.SetLocalPosition({x, 0, 0});
                button.SetSize(200, 100);
                button.SetInteractable(true);
                button.AddBehaviour<MotionLog>(events);
            }
        });
        driver.LoadScene("Table");
    }
    Input& GetInput() { return driver.GetApp().GetInput(); }
    void Move(Vector2 to) {
        GetInput().QueuePointerMove(to);
        driver.Step();
    }
    Events Take() {
        Events taken;
        taken.swap(events);
        return taken;
    }

    Events events;
    MotionLog* rowLog = nullptr;
    HeadlessDriver driver;
};

TEST_F(PointerMotionTest, TheNodeUnderThePointerHearsItComeAndGo) {
    Move({-200, 0});
    Move({-100, 20});  // still on Deal: nothing new
    EXPECT_EQ(Take(), (Events{"Deal.enter"}));
    Move({150, 0});
    EXPECT_EQ(Take(), (Events{"Deal.exit", "Rebet.enter"}));
    Move({0, 0});  // the gap between them: the row is not interactable
    EXPECT_EQ(Take(), (Events{"Rebet.exit"}));
    EXPECT_EQ(GetInput().HoveredNode(), nullptr);

    // A node that stops taking the pointer is passed over at the next move.
    driver.Get("Rebet").SetInteractable(false);
    Move({150, 10});
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerMotionTest, APressSomewhereNewIsAMoveThereFirst) {
    // A touch screen: no move ever comes, only presses.
    GetInput().QueuePointerDown({-150, 0});
    GetInput().QueuePointerUp({-150, 0});
    driver.Step();
    EXPECT_EQ(Take(), (Events{"Deal.enter", "Deal.down", "Deal.up", "Deal.click"}));
    GetInput().QueuePointerDown({150, 0});
    GetInput().QueuePointerUp({150, 0});
    driver.Step();
    EXPECT_EQ(Take(),
              (Events{"Deal.exit", "Rebet.enter", "Rebet.down", "Rebet.up", "Rebet.click"}));
}

TEST_F(PointerMotionTest, MovesWhilePressedDragThePressedNodeAndWhatHoldsIt) {
    GetInput().QueuePointerDown({-150, 0});
    GetInput().QueuePointerMove({-140, 0});
    GetInput().QueuePointerMove({-140, 5});
    driver.Step();
    EXPECT_EQ(Take(), (Events{"Deal.enter", "Deal.down", "Deal.drag(10,0)", "Row.drag(10,0)",
                              "Deal.drag(0,5)", "Row.drag(0,5)"}));

    // Dragged off the button onto the other: hover follows, the drag stays
    // with the pressed one; released there with no move, the last stretch is
    // a drag too, and there is no click.
    Move({150, 5});
    GetInput().QueuePointerUp({160, 5});
    driver.Step();
    EXPECT_EQ(Take(), (Events{"Deal.exit", "Rebet.enter", "Deal.drag(290,0)", "Row.drag(290,0)",
                              "Deal.drag(10,0)", "Row.drag(10,0)", "Deal.up"}));

    // Released, the pointer only hovers.
    Move({-150, 0});
    EXPECT_EQ(Take(), (Events{"Rebet.exit", "Deal.enter"}));
}

TEST_F(PointerMotionTest, WhatTakesTheDragOverCancelsTheClick) {
    rowLog->onDrag = [this](const PointerEvent& e) {
        EXPECT_EQ(e.target, driver.Find("Deal"));
        GetInput().CancelClick();
    };
    driver.Drag("Deal", {30, 0}, 3);
    EXPECT_EQ(Take(), (Events{"Deal.enter", "Deal.down", "Deal.drag(10,0)", "Row.drag(10,0)",
                              "Deal.drag(10,0)", "Row.drag(10,0)", "Deal.drag(10,0)",
                              "Row.drag(10,0)", "Deal.up"}));
    // The next press clicks again.
    rowLog->onDrag = nullptr;
    driver.Tap("Deal");
    EXPECT_EQ(Take(), (Events{"Deal.down", "Deal.up", "Deal.click"}));
}

TEST_F(PointerMotionTest, NodesThatGoAwayMeanwhileAreLeftAlone) {
    // Hovered, then destroyed: the next move enters the other button only.
    Move({-150, 0});
    driver.Get("Deal").Destroy();
    driver.Step();
    Move({150, 0});
    EXPECT_EQ(Take(), (Events{"Deal.enter", "Rebet.enter"}));

    // Pressed, then hidden by its own drag: the row still hears the drag,
    // the hidden button nothing more (not even its exit), and the release
    // clicks nobody.
    Node& rebet = driver.Get("Rebet");
    auto* rebetLog = rebet.GetBehaviour<MotionLog>();
    rebetLog->onDrag = [&rebet](const PointerEvent&) { rebet.SetActive(false); };
    GetInput().QueuePointerDown({150, 0});
    GetInput().QueuePointerMove({160, 0});
    GetInput().QueuePointerMove({170, 0});
    GetInput().QueuePointerUp({170, 0});
    driver.Step();
    EXPECT_EQ(Take(),
              (Events{"Rebet.down", "Rebet.drag(10,0)", "Row.drag(10,0)", "Row.drag(10,0)"}));

    // Left while its exit handler destroys the whole row: nothing is touched.
    rebet.SetActive(true);
    rebetLog->onDrag = nullptr;
    Move({150, 0});
    rebetLog->onExit = [this] { driver.Get("Row").Destroy(); };
    Move({-500, 0});
    driver.Step();
    Move({150, 0});
    EXPECT_EQ(Take(), (Events{"Rebet.enter", "Rebet.exit"}));
    EXPECT_EQ(GetInput().HoveredNode(), nullptr);
}

TEST_F(PointerMotionTest, PointAtAndDragRefuseWhatAPlayerCouldNotReach) {
    driver.PointAt("Rebet");
    EXPECT_EQ(Take(), (Events{"Rebet.enter"}));
    driver.Get("Deal").SetActive(false);
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[this] { driver.PointAt("Deal"); }, "PointAt 'Deal': the node is not visible"},
        {[this] {
             driver.Drag("Missing", {10, 0});
         },
         "Drag 'Missing': no such node"},
        {[this] { driver.PointAt("Row"); }, "PointAt 'Row': the node is not interactable"},
    };
    for (const auto& [act, message] : cases) {
        try {
            act();
            ADD_FAILURE() << "no failure for " << message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    EXPECT_TRUE(Take().empty());
}

}  // namespace pointer_motion_test
}  // namespace paigow::engine
