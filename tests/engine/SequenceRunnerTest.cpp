/*
 * Checks sequences that belong to no scene: they run on one shared SequenceRunner that survives
 * scene changes, and are stopped through their handles. If no runner exists, starting a global
 * sequence makes a holder node for one; a runner already placed in a scene is used instead. The
 * sequences count frames into an int owned by the test, which shows whether they are still alive.
 */
#include <gtest/gtest.h>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SequenceRunner.h"

namespace paigow::engine {
namespace {

// Holds the counter by reference, so the int must outlive the last frame the sequence runs.
engine::Sequence CountFrames(int& counter) {
    for (;;) {
        ++counter;
        co_await engine::NextFrame{};
    }
}

struct SceneStartsGlobal : engine::Behaviour {
    // Filled in by the scene builder right after the behaviour is added; Start reads through it.
    int* counter = nullptr;
    void Start() override { SequenceRunner::StartGlobalSequence(context(), CountFrames(*counter)); }
};

TEST(SequenceRunnerTest, GlobalSequencesSurviveSceneChangesAndStopByHandle) {
    engine::HeadlessDriver driver;
    int counter = 0;
    driver.RegisterScene("Lobby", [&](engine::Scene& scene) {
        scene.CreateRoot("Canvas").AddBehaviour<SceneStartsGlobal>().counter = &counter;
    });
    driver.RegisterScene("Game", [](engine::Scene& scene) { scene.CreateRoot("Table"); });
    driver.LoadScene("Lobby");
    driver.Step(3);
    ASSERT_GT(counter, 0);
    driver.LoadScene("Game");
    EXPECT_EQ(driver.Find("Canvas"), nullptr);
    const int beforeSteps = counter;
    driver.Step(5);
    // Exactly one count a frame: the scene change neither stopped the sequence nor started a
    // second one.
    EXPECT_EQ(counter, beforeSteps + 5);
    EXPECT_NE(driver.Find(SequenceRunner::HolderName), nullptr);

    const auto handle =
        SequenceRunner::StartGlobalSequence(driver.GetContext(), CountFrames(counter));
    ASSERT_TRUE(handle);
    SequenceRunner::StopGlobalSequence(driver.GetContext(), handle);
    // Read after the start as well as the stop, because starting already added the second
    // sequence's first count.
    const int afterStop = counter;
    driver.Step();
    EXPECT_EQ(counter, afterStop + 1);  // only the first one still counts
}

TEST(SequenceRunnerTest, ARunnerPlacedInASceneBecomesTheInstanceAndPersists) {
    engine::HeadlessDriver driver;
    driver.RegisterScene("Start", [](engine::Scene& scene) {
        scene.CreateRoot("Runner").AddBehaviour<SequenceRunner>();
        scene.CreateRoot("SecondRunner").AddBehaviour<SequenceRunner>();
    });
    driver.RegisterScene("Lobby", [](engine::Scene& scene) { scene.CreateRoot("Canvas"); });
    driver.LoadScene("Start");
    auto* first = driver.Get("Runner").GetBehaviour<SequenceRunner>();
    // Of the two placed runners, the one created first becomes the shared instance.
    EXPECT_EQ(driver.GetContext().Shared<SequenceRunner>().instance, first);
    driver.LoadScene("Lobby");
    EXPECT_NE(driver.Find("Runner"), nullptr);
    EXPECT_EQ(driver.Find("SecondRunner"), nullptr);
    EXPECT_EQ(driver.Find(SequenceRunner::HolderName), nullptr);  // no extra holder made
    int counter = 0;
    SequenceRunner::StartGlobalSequence(driver.GetContext(), CountFrames(counter));
    // The new sequence landed on the placed runner itself.
    EXPECT_EQ(first->RunningSequenceCount(), 1u);
}

}  // namespace
}  // namespace paigow::engine
