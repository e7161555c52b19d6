/*
 * Plays the app's return to the foreground through the login handler's two events. The start event
 * must show the loader and mute both volume categories, and the handled event must hide it and
 * bring the player's volumes back. A disabled loader must ignore the events.
 */
#include <gtest/gtest.h>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "save/LoginHandler.h"
#include "shell/FullscreenLoader.h"

namespace paigow::shell {
namespace {

TEST(FullscreenLoaderTest, CoversAndSilencesTheGameWhileTheReturnIsHandled) {
    engine::HeadlessDriver driver;
    engine::Context& context = driver.GetContext();
    auto& globals = context.Service<save::GlobalsAccessor>();
    // Two different volumes, so restoring one category with the other's value would be noticed.
    globals.SetMusicVolume(0.5f);
    globals.SetSoundVolume(0.75f);
    driver.RegisterScene("Lobby", [](engine::Scene& scene) {
        engine::Node& overlay = scene.CreateRoot("FullscreenLoader");
        engine::Node& loader = overlay.AddChild(std::string(FullscreenLoader::LoaderChildName));
        // Hidden before the behaviour is added, so the scene starts uncovered.
        loader.SetActive(false);
        overlay.AddBehaviour<FullscreenLoader>();
    });
    driver.LoadScene("Lobby");
    auto& login = context.Shared<save::LoginHandler>();
    auto& audio = driver.Audio();
    EXPECT_FALSE(driver.IsVisible("Loader"));

    login.OnApplicationFocusStart.Raise();
    EXPECT_TRUE(driver.IsVisible("Loader"));
    EXPECT_EQ(audio.CategoryVolume(save::GlobalsAccessor::MusicCategory), 0.0f);
    EXPECT_EQ(audio.CategoryVolume(save::GlobalsAccessor::SoundCategory), 0.0f);

    login.OnApplicationFocusHandled.Raise();
    EXPECT_FALSE(driver.IsVisible("Loader"));
    EXPECT_EQ(audio.CategoryVolume(save::GlobalsAccessor::MusicCategory), 0.5f);
    EXPECT_EQ(audio.CategoryVolume(save::GlobalsAccessor::SoundCategory), 0.75f);

    // Disabled, it leaves the screen and the sound alone.
    driver.Get("FullscreenLoader").SetActive(false);
    // The volume was back at 0.5, so a loader still listening would drop it to 0 here.
    login.OnApplicationFocusStart.Raise();
    EXPECT_EQ(audio.CategoryVolume(save::GlobalsAccessor::MusicCategory), 0.5f);
}

}  // namespace
}  // namespace paigow::shell
