/*
 * Checks when and in which order behaviours get their lifecycle calls as scenes load and nodes are
 * switched off, added and destroyed. Each recorder appends its calls to one shared list, so the
 * list shows the order across nodes and not just within one. The tests empty the list before the
 * step of interest and compare what that step alone added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace paigow::engine {
namespace {

using Calls = std::vector<std::string>;

// Writes "<tag>.<callback>" for every lifecycle call it gets.
class Recorder : public Behaviour {
public:
    Recorder(Calls& log, std::string name) : calls(log), tag(std::move(name)) {}

    // Lets a test act in the middle of a frame, right after this recorder has noted its Update.
    std::function<void(Recorder&)> onUpdate;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) { calls.push_back(tag + "." + what); }
    Calls& calls;
    std::string tag;
};

// A table of three nodes: Table > Hand > Card, each with a recorder.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only registers the scene, so each test decides when it loads and which calls it sees.
        driver.RegisterScene("Table", [this](Scene& scene) {
            Node& table = scene.CreateRoot("Table");
            table.AddBehaviour<Recorder>(calls, "table");
            Node& hand = table.AddChild("Hand");
            hand.AddBehaviour<Recorder>(calls, "hand");
            hand.AddChild("Card").AddBehaviour<Recorder>(calls, "card");
        });
    }
    // Returns the calls so far and leaves the list empty, so the next comparison starts afresh.
    Calls Take() { return std::exchange(calls, {}); }

    Calls calls;  // outlives the driver, whose shutdown still reports
    HeadlessDriver driver;
};

TEST_F(LifecycleTest, SceneLoadWakesParentsFirstThenStartsBeforeTheFirstUpdate) {
    driver.LoadScene("Table");
    // Loading includes a first frame, hence the Start, Update and LateUpdate calls. Awake and
    // OnEnable come in pairs, node by node, while each later phase finishes for the whole tree
    // before the next begins.
    EXPECT_EQ(Take(), (Calls{"table.Awake", "table.OnEnable", "hand.Awake", "hand.OnEnable",
                             "card.Awake", "card.OnEnable", "table.Start", "hand.Start",
                             "card.Start", "table.Update", "hand.Update", "card.Update",
                             "table.LateUpdate", "hand.LateUpdate", "card.LateUpdate"}));
    driver.Step();
    EXPECT_EQ(Take(), (Calls{"table.Update", "hand.Update", "card.Update", "table.LateUpdate",
                             "hand.LateUpdate", "card.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesItsSubtreeAndReactivatingDoesNotWakeAgain) {
    driver.LoadScene("Table");
    Node& hand = driver.Get("Hand");
    Take();

    hand.SetActive(false);
    EXPECT_EQ(Take(), (Calls{"hand.OnDisable", "card.OnDisable"}));
    EXPECT_FALSE(driver.Get("Card").ActiveInHierarchy());
    // The card's own flag is untouched; it is inactive only through its parent, which is why it
    // comes back with the hand.
    EXPECT_TRUE(driver.Get("Card").ActiveSelf());
    driver.Step();
    EXPECT_EQ(Take(), (Calls{"table.Update", "table.LateUpdate"}));

    hand.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"hand.OnEnable", "card.OnEnable"}));
}

TEST_F(LifecycleTest, ABehaviourOnAnInactiveNodeWakesOnlyWhenTheNodeFirstBecomesActive) {
    driver.LoadScene("Table");
    Node& hidden = driver.Get("Table").AddChild("Hidden");
    // Switched off before the behaviour is added, because adding one to an active node would wake
    // it at once.
    hidden.SetActive(false);
    auto& late = hidden.AddBehaviour<Recorder>(calls, "late");
    late.SetEnabled(false);
    Take();
    driver.Step();
    // Three recorders with one Update and one LateUpdate each make six; the hidden one adds
    // nothing.
    EXPECT_EQ(Take().size(), 6u);  // only the three recorders of the scene

    hidden.SetActive(true);  // woken, but not enabled
    EXPECT_EQ(Take(), (Calls{"late.Awake"}));
    late.SetEnabled(true);
    EXPECT_EQ(Take(), (Calls{"late.OnEnable"}));
    driver.Step();
    const Calls frame = Take();
    // Start was still outstanding, so it comes ahead of the table's Update in this frame.
    EXPECT_EQ(frame.front(), "late.Start");
}

TEST_F(LifecycleTest, ABehaviourAddedDuringUpdateStartsInTheNextFrame) {
    driver.LoadScene("Table");
    auto& table = *driver.Get("Table").GetBehaviour<Recorder>();
    table.onUpdate = [this](Recorder& self) {
        self.onUpdate = nullptr;
        self.node().AddChild("Chip").AddBehaviour<Recorder>(calls, "chip");
    };
    Take();
    driver.Step();
    // The chip wakes on the spot, between the updates of table and hand, but gets neither Update
    // nor LateUpdate in this frame because it has not started.
    EXPECT_EQ(Take(),
              (Calls{"table.Update", "chip.Awake", "chip.OnEnable", "hand.Update", "card.Update",
                     "table.LateUpdate", "hand.LateUpdate", "card.LateUpdate"}));
    driver.Step();
    EXPECT_EQ(Take().front(), "chip.Start");
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndDisablesBeforeDestroying) {
    driver.LoadScene("Table");
    Node& hand = driver.Get("Hand");
    const NodeRef ref = hand.Ref();
    hand.Destroy();
    EXPECT_TRUE(ref);  // still there until the frame ends
    Take();
    driver.Step();
    // The doomed nodes still take part in the whole frame. Then the entire subtree is disabled
    // before the first OnDestroy, parents first in both rounds.
    EXPECT_EQ(Take(), (Calls{"table.Update", "hand.Update", "card.Update", "table.LateUpdate",
                             "hand.LateUpdate", "card.LateUpdate", "hand.OnDisable",
                             "card.OnDisable", "hand.OnDestroy", "card.OnDestroy"}));
    EXPECT_FALSE(ref);
    // The card goes with its parent although only the hand was destroyed.
    EXPECT_EQ(driver.Find("Card"), nullptr);
}

TEST_F(LifecycleTest, BehavioursBuiltAsOnePieceWakeAfterTheBuilderHasSetThem) {
    driver.LoadScene("Table");
    Take();
    std::string seenInAwake;
    struct Label : Behaviour {
        std::string* seen = nullptr;
        std::string caption;
        // Reads the caption, the parent and a sibling. Woken as soon as it was added, it would
        // find none of what the builder sets afterwards.
        void Awake() override {
            *seen = caption + "/" + node().Parent()->FindChild("Icon")->Name();
        }
    };
    // With a builder, waking is put off until the builder returns, so the order of the statements
    // inside it does not matter to Awake.
    driver.Get("Table").AddChild("Badge", [&](Node& badge) {
        auto& label = badge.AddBehaviour<Label>();
        label.seen = &seenInAwake;
        label.caption = "x2";
        badge.SetParent(&driver.Get("Table"));
        // Created last on purpose: the label can find it only if its Awake waited for the end of
        // the builder.
        driver.Get("Table").AddChild("Icon");
    });
    EXPECT_EQ(seenInAwake, "x2/Icon");
}

}  // namespace
}  // namespace paigow::engine
