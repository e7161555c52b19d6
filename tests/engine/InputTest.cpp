/*
 * Checks how pointer and key input reaches nodes, from hit testing to clicks, using a driver that
 * runs scenes without a display. Tests queue raw pointer positions, then step the driver; that
 * frame finds the node under the pointer and calls its behaviours, which write what they heard
 * into a shared list. Tap and PressBack are the driver's shortcuts for a player's actions, and Tap
 * must refuse a node that a player could not reach.
 */
#include <gtest/gtest.h>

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
namespace {

// Notes "<node>.<event>" for the pointer events its node gets.
class PointerLog : public Behaviour {
public:
    // Keeps a reference, so the list must outlive the node that carries this behaviour.
    explicit PointerLog(std::vector<std::string>& into) : events(into) {}

protected:
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerClick(const PointerEvent&) override { Note("click"); }

private:
    void Note(const char* what) { events.push_back(node().Name() + "." + what); }
    std::vector<std::string>& events;
};

// Polls the back key every frame.
class BackKeyWatcher : public Behaviour {
public:
    std::vector<bool> seen;

protected:
    // Adds one entry per frame, so the length of seen also tells how many frames have run.
    void Update() override { seen.push_back(app().GetInput().BackKeyDown()); }
};

// A table with two overlapping buttons: Deal (centre 0,0, 200 x 100) and,
// drawn later, Rebet (centre 80,0, 200 x 100); the overlap is x 0..100.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene is built when LoadScene asks for it, with both buttons writing to the same
        // list, so the order of events between them shows.
        driver.RegisterScene("Table", [this](Scene& scene) {
            Node& canvas = scene.CreateRoot("Canvas");
            for (auto [name, x] : {std::pair{"Deal", 0.0f}, std::pair{"Rebet", 80.0f}}) {
                Node& button = canvas.AddChild(name);
                button.SetLocalPosition({x, 0, 0});
                button.SetSize(200, 100);
                button.SetInteractable(true);
                button.AddBehaviour<PointerLog>(events);
            }
        });
        driver.LoadScene("Table");
    }
    Input& GetInput() { return driver.GetApp().GetInput(); }
    // Both events are queued before the single step, so a whole press and release is handled
    // within one frame.
    void Press(Vector2 down, Vector2 up) {
        GetInput().QueuePointerDown(down);
        GetInput().QueuePointerUp(up);
        driver.Step();
    }

    // Declared before driver and so destroyed after it, since the behaviours in the driver's scene
    // refer to this list.
    std::vector<std::string> events;
    HeadlessDriver driver;
};

TEST_F(InputTest, TheNodeDrawnLastWinsWhereNodesOverlap) {
    // Deal spans x -100 to 100 and Rebet -20 to 180, so 50 lies in both and -50 in Deal alone.
    EXPECT_EQ(GetInput().HitTest({50, 0}), driver.Find("Rebet"));
    EXPECT_EQ(GetInput().HitTest({-50, 0}), driver.Find("Deal"));
    driver.Get("Deal").BringToFront();
    EXPECT_EQ(GetInput().HitTest({50, 0}), driver.Find("Deal"));
    EXPECT_EQ(GetInput().HitTest({500, 0}), nullptr);

    // A child is drawn over its parent even when the parent is interactable.
    driver.Get("Rebet").BringToFront();
    // Placed at Rebet's centre, x 80, which Deal also covers; that is why Rebet has to be in front
    // first.
    Node& badge = driver.Get("Rebet").AddChild("Badge");
    badge.SetSize(10, 10);
    badge.SetInteractable(true);
    EXPECT_EQ(GetInput().HitTest({80, 0}), &badge);
}

TEST_F(InputTest, NodesThatCannotTakeThePointerLetItThrough) {
    Node& rebet = driver.Get("Rebet");
    // Each obstacle is undone before the next is set, so each of the three is shown to be enough
    // by itself.
    rebet.SetInteractable(false);
    EXPECT_EQ(GetInput().HitTest({50, 0}), driver.Find("Deal"));
    rebet.SetInteractable(true);
    rebet.SetActive(false);
    EXPECT_EQ(GetInput().HitTest({50, 0}), driver.Find("Deal"));
    rebet.SetActive(true);
    rebet.SetSize(0, 0);
    EXPECT_EQ(GetInput().HitTest({50, 0}), driver.Find("Deal"));
}

TEST_F(InputTest, HitTestingUsesTheScaledWorldRectangle) {
    Node& deal = driver.Get("Deal");
    deal.SetActive(false);
    Node& holder = driver.Get("Canvas").AddChild("Holder");
    holder.SetLocalPosition({-400, 0, 0});
    // The scale shrinks the child's offset as well as its size: -400 + 0.5 x 100 = -350, and 100 x
    // 100 becomes 50 x 50.
    holder.SetLocalScale({0.5f, 0.5f, 1});
    Node& chip = holder.AddChild("Chip");
    chip.SetLocalPosition({100, 0, 0});  // world centre -350, 0; 50 x 50 on screen
    chip.SetSize(100, 100);
    chip.SetInteractable(true);
    // The chip covers x -375 to -325 and y -25 to 25, so this point is just inside. The next one,
    // at y 30, would hit only if the scale were ignored.
    EXPECT_EQ(GetInput().HitTest({-326, 24}), &chip);
    EXPECT_EQ(GetInput().HitTest({-326, 30}), nullptr);
}

TEST_F(InputTest, AClickNeedsDownAndUpOnTheSameNode) {
    // The pointer moves between press and release but stays on Deal, which still counts as a
    // click.
    Press({-50, 0}, {-60, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"Deal.down", "Deal.up", "Deal.click"}));
    events.clear();

    // Released over another button: the pressed one hears the release, nobody clicks.
    Press({-50, 0}, {150, 0});
    // x 150 is beyond Deal's edge and on Rebet, yet Rebet hears nothing because the press did not
    // begin there.
    EXPECT_EQ(events, (std::vector<std::string>{"Deal.down", "Deal.up"}));
    events.clear();

    // Pressed on nothing: nothing happens, even when released on a button.
    Press({600, 0}, {-50, 0});
    EXPECT_TRUE(events.empty());
}

TEST_F(InputTest, ClicksRaiseTheNodesClickEventAfterItsBehaviours) {
    int clicks = 0;
    driver.Get("Rebet").OnClick().Subscribe([&] {
        // The behaviour's note is already in the list when the subscriber runs, which fixes the
        // order of the two.
        EXPECT_EQ(events.back(), "Rebet.click");
        ++clicks;
    });
    driver.Tap("Rebet");
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, PointerEventsWaitForTheNextFrame) {
    GetInput().QueuePointerDown({-50, 0});
    EXPECT_TRUE(events.empty());
    driver.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"Deal.down"}));
    // No release was queued, so the press carries on past the frame and the pressed node is
    // remembered.
    EXPECT_TRUE(GetInput().IsPointerHeld());
    EXPECT_EQ(GetInput().PressedNode(), driver.Find("Deal"));
}

TEST_F(InputTest, TheBackKeyIsDownOnlyInTheFrameItWentDown) {
    auto& watcher = driver.Get("Canvas").AddBehaviour<BackKeyWatcher>();
    driver.Step();
    driver.PressBack();
    driver.Step(2);
    // Four entries from three explicit steps: PressBack runs a frame of its own, and that is the
    // one where the key reads as down.
    EXPECT_EQ(watcher.seen, (std::vector<bool>{false, true, false, false}));
}

TEST_F(InputTest, TapFailsClearlyWhenAPlayerCouldNotTapTheNode) {
    struct Case {
        const char* name;
        std::function<void(HeadlessDriver&)> arrange;
        const char* message;
    };
    // Messages are compared in full. An inactive node and one with zero alpha both count as not
    // visible.
    const Case cases[] = {
        {"Missing", [](HeadlessDriver&) {}, "Tap 'Missing': no such node"},
        {"Deal",
         [](HeadlessDriver& d) {
             // Moves Rebet from x 300 to 50, so it spans -50 to 150 and covers Deal's centre at 0.
             d.Get("Rebet").SetLocalPosition({50, 0, 0});
         },
         "Tap 'Deal': the node is covered by 'Canvas/Rebet'"},
        {"Deal", [](HeadlessDriver& d) { d.Get("Deal").SetActive(false); },
         "Tap 'Deal': the node is not visible"},
        {"Deal", [](HeadlessDriver& d) { d.Get("Deal").SetAlpha(0); },
         "Tap 'Deal': the node is not visible"},
        {"Deal", [](HeadlessDriver& d) { d.Get("Deal").SetInteractable(false); },
         "Tap 'Deal': the node is not interactable"},
    };
    for (const Case& c : cases) {
        // A new driver for each case keeps one arrangement from affecting the next.
        HeadlessDriver fresh;
        // Deal and Rebet side by side, not overlapping.
        fresh.RegisterScene("Table", [](Scene& scene) {
            Node& canvas = scene.CreateRoot("Canvas");
            for (auto [name, x] : {std::pair{"Deal", 0.0f}, std::pair{"Rebet", 300.0f}}) {
                Node& button = canvas.AddChild(name);
                button.SetLocalPosition({x, 0, 0});
                button.SetSize(200, 100);
                button.SetInteractable(true);
            }
        });
        fresh.LoadScene("Table");
        c.arrange(fresh);
        try {
            fresh.Tap(c.name);
            // Without this, a Tap that wrongly succeeded would pass unnoticed, as the check on the
            // message sits in the catch block.
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace paigow::engine
