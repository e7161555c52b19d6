/*
 * Drives scene loading and unloading frame by frame and checks when requests take effect and in
 * which order their events arrive. A request is only queued; the driver's next step carries it
 * out, raising events that the fixture turns into lines of one shared list. Tests empty that list
 * with Take between phases, so that an expectation covers just the events since the last one. The
 * later tests start endless sequences on a Ticker and read its count to see what a scene change,
 * disabling or deactivation does to them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace paigow::engine {
namespace {

using Notes = std::vector<std::string>;

// Counts the frames it has run and the sequences' ticks.
class Ticker : public Behaviour {
public:
    int ticks = 0;
    // Counts once as soon as it is started, then once a frame. It has no end of its own, so it
    // runs until its behaviour or node stops it.
    Sequence TickEveryFrame() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
};

// Lobby and Table each have a root named after the scene; Popup has "Dialog".
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Lobby", "Table", "Popup"}) {
            driver.RegisterScene(name, [name](Scene& scene) {
                scene.CreateRoot(std::string(name) == "Popup" ? "Dialog" : name)
                    .AddBehaviour<Ticker>();
            });
        }
        // Subscribed before any scene is loaded, so the notes include the first activation.
        Scenes().OnActiveSceneChanged.Subscribe([this](std::string before, std::string after) {
            notes.push_back("active " + before + "->" + after);
        });
        Scenes().OnSceneLoaded.Subscribe(
            [this](Scene& scene) { notes.push_back("loaded " + scene.Name()); });
        Scenes().OnSceneUnloaded.Subscribe(
            [this](std::string name) { notes.push_back("unloaded " + name); });
    }
    SceneManager& Scenes() { return driver.Scenes(); }
    // Hands over the notes and leaves an empty list behind for the next phase.
    Notes Take() { return std::exchange(notes, {}); }

    Notes notes;
    HeadlessDriver driver;
};

TEST_F(SceneManagerTest, LoadingCompletesOnALaterFrame) {
    Scene* seen = nullptr;
    ASSERT_TRUE(Scenes().LoadScene("Lobby", [&](Scene& scene) { seen = &scene; }));
    // Nothing has been built yet: the accepted request waits in the queue until the step.
    EXPECT_EQ(driver.Find("Lobby"), nullptr);
    EXPECT_EQ(Scenes().PendingOperationCount(), 1u);
    driver.Step();
    ASSERT_NE(driver.Find("Lobby"), nullptr);
    EXPECT_EQ(seen, Scenes().ActiveScene());
    EXPECT_EQ(Scenes().ActiveSceneName(), "Lobby");
    // The scene is already the active one when its loaded event is raised.
    EXPECT_EQ(Take(), (Notes{"active ->Lobby", "loaded Lobby"}));
}

TEST_F(SceneManagerTest, ARequestMadeDuringAFrameWaitsForTheNextOne) {
    driver.LoadScene("Lobby");
    // Asked for while the loaded event of this frame is raised.
    AddSingleCallListener(Scenes().OnSceneLoaded, [this](Scene&) { Scenes().LoadScene("Table"); });
    Scenes().LoadSceneAdditive("Popup");
    driver.Step();
    EXPECT_TRUE(Scenes().IsLoaded("Popup"));
    EXPECT_FALSE(Scenes().IsLoaded("Table"));
    driver.Step();
    EXPECT_TRUE(Scenes().IsLoaded("Table"));
}

TEST_F(SceneManagerTest, ASingleLoadReplacesEveryLoadedScene) {
    driver.LoadScene("Lobby");
    Scenes().LoadSceneAdditive("Popup");
    driver.Step();
    Take();
    // A NodeRef turns false when its node is destroyed, so it can be tested afterwards where a
    // plain pointer could not.
    const NodeRef lobbyRoot = driver.Get("Lobby").Ref();

    driver.LoadScene("Table");
    EXPECT_FALSE(lobbyRoot);
    // Old scenes go in the order they were loaded, and the active scene changes only after both
    // are gone.
    EXPECT_EQ(Take(),
              (Notes{"unloaded Lobby", "unloaded Popup", "active Lobby->Table", "loaded Table"}));
    EXPECT_EQ(Scenes().LoadedScenes().size(), 1u);
}

TEST_F(SceneManagerTest, AdditiveLoadsKeepTheActiveSceneAndUnloadingItPicksAnother) {
    driver.LoadScene("Lobby");
    Scenes().LoadSceneAdditive("Popup");
    driver.Step();
    EXPECT_EQ(Scenes().ActiveSceneName(), "Lobby");
    EXPECT_NE(driver.Find("Dialog"), nullptr);
    Take();

    EXPECT_TRUE(Scenes().SetActiveScene("Popup"));
    EXPECT_FALSE(Scenes().SetActiveScene("Table"));  // not loaded
    EXPECT_EQ(Take(), (Notes{"active Lobby->Popup"}));

    bool done = false;
    ASSERT_TRUE(Scenes().UnloadScene("Popup", [&] { done = true; }));
    // Unloading is queued like loading, so the dialog is still there until the step.
    EXPECT_NE(driver.Find("Dialog"), nullptr);
    driver.Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(driver.Find("Dialog"), nullptr);
    EXPECT_EQ(Scenes().ActiveSceneName(), "Lobby");
    // Here the active scene changes before the unloaded event, so listeners to that event already
    // see Lobby as active.
    EXPECT_EQ(Take(), (Notes{"active Popup->Lobby", "unloaded Popup"}));
}

TEST_F(SceneManagerTest, RequestsThatCannotBeMetAreRefusedAndLogged) {
    EXPECT_FALSE(Scenes().LoadScene("Casino"));
    EXPECT_FALSE(Scenes().LoadSceneAdditive("Casino"));
    EXPECT_FALSE(Scenes().UnloadScene("Lobby"));
    // A refused request leaves nothing in the queue for a later frame to trip over.
    EXPECT_EQ(Scenes().PendingOperationCount(), 0u);
    EXPECT_TRUE(driver.LogContains("Scene 'Casino' couldn't be loaded"));
    EXPECT_TRUE(driver.LogContains("Scene 'Lobby' couldn't be unloaded"));
}

TEST_F(SceneManagerTest, PersistentNodesSurviveSceneChangesWithTheirSequences) {
    driver.LoadScene("Lobby");
    // The global runner's holder: made in a scene, then kept.
    Node& holder = Scenes().ActiveScene()->CreateRoot("GlobalRunner");
    holder.SetLocalPosition({5, 6, 0});
    auto& global = holder.AddBehaviour<Ticker>();
    Scenes().DontDestroyOnLoad(holder);
    EXPECT_TRUE(holder.GetScene().IsPersistent());
    EXPECT_EQ(holder.LocalPosition(), (Vector3{5, 6, 0}));
    const SequenceHandle handle = global.StartSequence(global.TickEveryFrame());

    // The counterpart: this ticker is not kept, so its node goes when Table replaces Lobby.
    auto& lobby = *driver.Get("Lobby").GetBehaviour<Ticker>();
    lobby.StartSequence(lobby.TickEveryFrame());
    const NodeRef lobbyRoot = driver.Get("Lobby").Ref();

    driver.LoadScene("Table");
    driver.Step(2);
    EXPECT_FALSE(lobbyRoot);
    EXPECT_EQ(driver.Find("GlobalRunner"), &holder);
    EXPECT_TRUE(global.IsSequenceRunning(handle));
    // One count at the start, one for the frame LoadScene takes and two from Step(2) make 4.
    EXPECT_EQ(global.ticks, 4);  // started, then three frames
}

TEST_F(SceneManagerTest, ABehavioursSequencesStopWhenItIsDisabledOrItsNodeGoesInactive) {
    driver.LoadScene("Lobby");
    auto& ticker = *driver.Get("Lobby").GetBehaviour<Ticker>();
    const SequenceHandle first = ticker.StartSequence(ticker.TickEveryFrame());
    driver.Step();
    // One count on starting and one for the stepped frame.
    EXPECT_EQ(ticker.ticks, 2);

    ticker.SetEnabled(false);
    EXPECT_FALSE(ticker.IsSequenceRunning(first));
    ticker.SetEnabled(true);
    driver.Step();
    EXPECT_EQ(ticker.ticks, 2);  // not resumed by enabling again

    ticker.StartSequence(ticker.TickEveryFrame());
    // Deactivating the node ends the sequence at once, without waiting for a step.
    driver.Get("Lobby").SetActive(false);
    EXPECT_EQ(ticker.RunningSequenceCount(), 0u);

    // Nor can one start while the node is inactive.
    EXPECT_FALSE(ticker.StartSequence(ticker.TickEveryFrame()));
    EXPECT_TRUE(driver.LogContains("Sequence couldn't be started because the node 'Lobby'"));
}

TEST_F(SceneManagerTest, ASequenceMayDisableItsOwnBehaviour) {
    driver.LoadScene("Lobby");
    auto& ticker = *driver.Get("Lobby").GetBehaviour<Ticker>();
    // The ticker comes in as a parameter because parameters live in the coroutine's frame, while
    // captures would stay in the lambda object.
    auto selfStopping = [](Ticker& self) -> Sequence {
        co_await NextFrame{};
        self.SetEnabled(false);
        ++self.ticks;  // still runs to its next wait
        co_await NextFrame{};
        self.ticks = -100;
    };
    ticker.StartSequence(selfStopping(ticker));
    driver.Step(3);
    // The increment after disabling brings the count to 1; had the second wait been resumed, it
    // would be -100.
    EXPECT_EQ(ticker.ticks, 1);
    EXPECT_EQ(ticker.RunningSequenceCount(), 0u);
}

}  // namespace
}  // namespace paigow::engine
