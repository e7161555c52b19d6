#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScreenSettings.h"
#include "save/GlobalsAccessor.h"
#include "save/InvariantText.h"
#include "save/PlayerPrefKeys.h"
#include "shell/AudioNames.h"
#include "shell/scenes/LobbyScene.h"
#include "shell/scenes/SceneNames.h"
#include "shell/scenes/Startscene.h"
#include "shell/scenes/StartsceneBuilder.h"
#include "shell/scenes/StartupGate.h"

namespace paigow::shell {
namespace startup_test {

// The real start scene with no cloud service to reach (the internet is off)
// and a lobby of nothing but its behaviour.
class StartupTest : public ::testing::Test {
protected:
    StartupTest() {
        StartsceneBuilder::Register(driver.Scenes());
        driver.RegisterScene(std::string(SceneNames::Lobby), [](engine::Scene& scene) {
            scene.CreateRoot("LobbyCanvas").AddBehaviour<LobbyScene>();
        });
    }

    // Seconds from the start until the lobby is active; none within limit.
    std::optional<double> SecondsUntilLobby(float limit) {
        const double start = driver.GetApp().GetClock().Time();
        const int frames = static_cast<int>(limit / driver.FrameSeconds());
        if (!driver.StepUntil(
                [&] { return driver.Scenes().ActiveSceneName() == SceneNames::Lobby; }, frames))
            return std::nullopt;
        return driver.GetApp().GetClock().Time() - start;
    }

    engine::HeadlessDriver driver;
};

// Offline the login fails three times a second apart and gives up; a second
// later the final check finds no internet, and the lobby opens soon after.
TEST_F(StartupTest, WithTheInternetOffTheLobbyOpensAfterTheLoginGivesUp) {
    driver.LoadScene(SceneNames::Startscene);
    EXPECT_TRUE(driver.IsVisible("StartTitle"));
    const std::optional<double> seconds = SecondsUntilLobby(10);
    ASSERT_TRUE(seconds.has_value()) << "the lobby never opened";
    EXPECT_GE(*seconds, 3.0);
    EXPECT_LE(*seconds, 4.5);
    EXPECT_TRUE(driver.LogContains(Startscene::InternetNotReachableLog));
    EXPECT_TRUE(driver.LogContains("Retries expired, forcing finish."));
    // The cover has gone with the start scene; the lobby is what shows.
    EXPECT_FALSE(driver.IsVisible("StartTitle"));
    EXPECT_FALSE(driver.Scenes().IsLoaded(SceneNames::Startscene));
    // The watch and the login handler stay for the whole run.
    EXPECT_NE(driver.Find("LoginHandler"), nullptr);
    EXPECT_NE(driver.Find("KelNetwork"), nullptr);
}

// The start scene's own steps, before any login has answered: the screen,
// the session count and the first-start date, the sound switches.
TEST_F(StartupTest, TheFirstStartCountsTheSessionAndPreparesScreenAndSound) {
    auto& globals = driver.GetContext().Service<save::GlobalsAccessor>();
    globals.SetSoundVolume(0);
    globals.SetMusicVolume(0.4f);
    driver.LoadScene(SceneNames::Startscene);
    driver.Step();
    EXPECT_EQ(globals.PlayedSessions(), 1);
    ASSERT_TRUE(globals.FirstStartDate().has_value());
    EXPECT_EQ(driver.Store().GetString(save::PlayerPrefKeys::FIRST_START_DATE),
              save::InvariantText::FormatDate(driver.DeviceClock().UnbiasedNow()));
    const auto& screen = driver.GetContext().Service<engine::ScreenSettings>();
    EXPECT_TRUE(screen.keepAwake);
    EXPECT_FALSE(screen.multiTouch);
    EXPECT_EQ(screen.targetFrameRate, 60);
    EXPECT_EQ(driver.Audio().CategoryVolume(AudioNames::SfxCategory), 0.0f);
    EXPECT_EQ(driver.Audio().CategoryVolume(AudioNames::MusicCategory), 1.0f);
}

// Held by the platform, start-up waits in the start scene after the login;
// let go, the lobby opens at once.
TEST_F(StartupTest, TheLobbyWaitsWhileTheGateIsHeld) {
    auto& gate = driver.GetContext().Service<StartupGate>();
    gate.Hold();
    driver.LoadScene(SceneNames::Startscene);
    EXPECT_FALSE(SecondsUntilLobby(8).has_value());
    EXPECT_TRUE(driver.IsVisible("StartTitle"));
    gate.Release();
    driver.Step(2);
    EXPECT_EQ(driver.Scenes().ActiveSceneName(), SceneNames::Lobby);
}

}  // namespace startup_test
}  // namespace paigow::shell
