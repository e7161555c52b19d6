/*
 * Runs the analytics start-up as a behaviour on a scene node: loading the start scene sends one
 * start request, and readiness follows when the service answers. The ready flag and its event live
 * in state shared through the context, so they can be read after the scene has gone.
 */
#include "economy/FirebaseInitializer.h"

#include <gtest/gtest.h>

#include <memory>

#include "economy/FirebaseEventCreator.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/RecordingAnalyticsSink.h"

namespace paigow::economy {
namespace {

using Status = AnalyticsSink::DependencyStatus;

// The start screen carries the analytics start-up, as in the game.
class FirebaseInitializerTest : public ::testing::Test {
protected:
    FirebaseInitializerTest() {
        auto recording = std::make_unique<platform::RecordingAnalyticsSink>();
        // The pointer is taken before the move, which leaves the unique_ptr empty. The context
        // then owns the sink, and the fixture uses the pointer to answer and to read the records.
        sink = recording.get();
        context().Provide<AnalyticsSink>(std::move(recording));
        driver.RegisterScene("Start", [](engine::Scene& scene) {
            scene.CreateRoot("Firebase").AddBehaviour<FirebaseInitializer>();
        });
        driver.RegisterScene("Lobby", [](engine::Scene& scene) { scene.CreateRoot("Lobby"); });
        // Subscribed before a scene is loaded, so no raise is missed and a repeated one would be
        // counted.
        context().Shared<FirebaseInitializer>().OnInitialized.Subscribe([this] { ++readyRaises; });
    }
    engine::Context& context() { return driver.GetContext(); }
    bool IsInitialized() { return context().Shared<FirebaseInitializer>().isInitialized; }

    engine::HeadlessDriver driver;
    platform::RecordingAnalyticsSink* sink = nullptr;
    int readyRaises = 0;
};

TEST_F(FirebaseInitializerTest, StartsWithItsScreenAndIsReadyOnlyWhenTheServiceSaysSo) {
    EXPECT_EQ(sink->StartRequests(), 0);
    driver.LoadScene("Start");
    EXPECT_EQ(sink->StartRequests(), 1);
    EXPECT_TRUE(driver.LogContains("Init Firebase"));
    // Passing frames must not make the service ready while its answer is outstanding.
    driver.Step(10);
    EXPECT_FALSE(IsInitialized());

    context().Service<FirebaseEventCreator>().LogEvent(FirebaseEventCreator::BonusCollectedEvent);
    sink->Answer(Status::Available);
    EXPECT_TRUE(IsInitialized());
    EXPECT_EQ(readyRaises, 1);
    EXPECT_EQ(sink->CollectionSetting(), true);
    EXPECT_EQ(sink->EventNames(), (std::vector<std::string>{"bonus_collected"}));
}

TEST_F(FirebaseInitializerTest, AnAnswerThatArrivesAfterTheStartScreenIsGoneStillCounts) {
    driver.LoadScene("Start");
    driver.LoadScene("Lobby");
    driver.Step();
    // Proves that the node carrying the behaviour is gone. The answer that follows therefore has
    // to work through the shared state, not through the behaviour.
    ASSERT_EQ(driver.Find("Firebase"), nullptr);

    sink->Answer(Status::Available);
    EXPECT_TRUE(IsInitialized());
    EXPECT_EQ(readyRaises, 1);
}

}  // namespace
}  // namespace paigow::economy
