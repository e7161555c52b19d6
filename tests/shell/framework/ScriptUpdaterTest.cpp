/*
 * Checks that the update event of a driver's context is raised once a frame, keeps its listener
 * over a scene change and falls silent after Unsubscribe.
 */
#include "shell/framework/ScriptUpdater.h"

#include <gtest/gtest.h>

#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"

namespace paigow::shell {
namespace script_updater_test {

TEST(ScriptUpdater, RaisesOnceAFrameAcrossSceneChangesUntilTheListenerLeaves) {
    engine::HeadlessDriver driver;
    driver.RegisterScene("Lobby", [](engine::Scene& scene) { scene.CreateRoot("Lobby"); });
    driver.RegisterScene("Table", [](engine::Scene& scene) { scene.CreateRoot("Table"); });
    driver.LoadScene("Lobby");
    int raises = 0;
    auto& onUpdate = ScriptUpdater::OnUpdate(driver.GetContext());
    const auto listener = onUpdate.Subscribe([&raises] { ++raises; });
    // Asking again makes no second updater.
    ScriptUpdater::OnUpdate(driver.GetContext());

    driver.Step(3);
    EXPECT_EQ(raises, 3);
    // Three frames before the change and two after it make five raises; the sixth comes from
    // loading this scene, so a load counts as a frame too.
    driver.LoadScene("Table");
    driver.Step(2);
    EXPECT_EQ(raises, 6);

    onUpdate.Unsubscribe(listener);
    driver.Step(2);
    EXPECT_EQ(raises, 6);
}

}  // namespace script_updater_test
}  // namespace paigow::shell
