/*
 * Checks which background loop plays as screens change, on a headless engine whose audio records
 * cues. The fixture loads its first scene in the constructor, so a test body starts with the lobby
 * loop already playing and one entry in the history. Scene loads and the static PlayMusic and
 * StopMusic calls then drive the handler. Two views are compared: the history of played cues,
 * where a restart shows as an extra entry, and the cues playing now. The haptic test at the end
 * builds its own driver and checks the same one-instance rule.
 */
#include "shell/AmbientMusicHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "shell/HapticFeedbackController.h"

namespace paigow::shell {
namespace {

using Cues = std::vector<std::string>;

// The start scene holds the music handler, as the game's first screen does;
// the lobby holds one too, like a screen that can also be opened on its own.
class AmbientMusicHandlerTest : public ::testing::Test {
protected:
    AmbientMusicHandlerTest() {
        driver.RegisterScene("Start", [](engine::Scene& scene) {
            scene.CreateRoot("AmbientMusic").AddBehaviour<AmbientMusicHandler>();
        });
        driver.RegisterScene("Lobby", [](engine::Scene& scene) {
            scene.CreateRoot("LobbyCanvas");
            // A second handler under its own node name, so a test can tell by name which of the
            // two survived.
            scene.CreateRoot("LobbyMusic").AddBehaviour<AmbientMusicHandler>();
        });
        // Neither this scene nor the loading one has a handler, so the music there depends on the
        // one carried over from an earlier scene.
        driver.RegisterScene("Game", [](engine::Scene& scene) { scene.CreateRoot("Table"); });
        driver.RegisterScene("Loading", [](engine::Scene& scene) { scene.CreateRoot("Spinner"); });
        // Scenes must be registered before this load. It creates the first handler and starts the
        // lobby loop.
        driver.LoadScene("Start");
    }

    void SetPlayTableMusic(bool on) {
        driver.GetContext().Service<save::GlobalsAccessor>().SetPlayTableMusic(on);
    }
    // Sound effects are filtered out by category. The result is a list, so two loops playing at
    // once would fail a comparison with a single cue.
    Cues MusicPlaying() {
        Cues cues;
        for (const auto& cue : driver.Audio().Playing())
            if (cue.category == AudioNames::MusicCategory) cues.push_back(cue.cue);
        return cues;
    }
    engine::Context& context() { return driver.GetContext(); }

    engine::HeadlessDriver driver;
};

TEST_F(AmbientMusicHandlerTest, LobbyLoopStartsLoopedAndAScreenChangeDoesNotRestartIt) {
    // The size is asserted first because the next check indexes the history.
    ASSERT_EQ(driver.Audio().Played().size(), 1u);
    EXPECT_EQ(driver.Audio().Played()[0],
              (engine::RecordingAudio::PlayedCue{"SND_GAME_LOOP", "Music", true}));

    driver.LoadScene("Lobby");
    driver.LoadScene("Loading");
    // A restarted loop would look the same in the list of playing cues, so the history is what
    // proves there was no restart.
    EXPECT_EQ(driver.PlayedCues(), (Cues{"SND_GAME_LOOP"}));
    EXPECT_EQ(MusicPlaying(), (Cues{"SND_GAME_LOOP"}));
}

TEST_F(AmbientMusicHandlerTest, TableWithoutTableMusicKeepsTheLobbyLoopWithoutRestartingIt) {
    // Must come before the table loads, because the choice of loop there depends on it. Table
    // music is on unless switched off, as the next test relies on.
    SetPlayTableMusic(false);
    driver.LoadScene("Lobby");
    driver.LoadScene("Loading");
    driver.LoadScene("Game");
    EXPECT_EQ(driver.PlayedCues(), (Cues{"SND_GAME_LOOP"}));
    EXPECT_EQ(MusicPlaying(), (Cues{"SND_GAME_LOOP"}));
}

TEST_F(AmbientMusicHandlerTest, TableMusicSwitchesLoopsBetweenLobbyAndTable) {
    driver.LoadScene("Lobby");
    driver.LoadScene("Loading");
    driver.LoadScene("Game");
    EXPECT_EQ(MusicPlaying(), (Cues{"macau"}));
    // The loading screen between the two leaves the table loop alone.
    driver.LoadScene("Loading");
    EXPECT_EQ(MusicPlaying(), (Cues{"macau"}));
    driver.LoadScene("Lobby");
    EXPECT_EQ(MusicPlaying(), (Cues{"SND_GAME_LOOP"}));
    // The whole path in order: lobby loop, table loop, lobby loop again. The two loading screens
    // add no entry.
    EXPECT_EQ(driver.PlayedCues(), (Cues{"SND_GAME_LOOP", "macau", "SND_GAME_LOOP"}));
}

TEST_F(AmbientMusicHandlerTest, TurningTableMusicOnAtTheTableSwitchesToTheTableLoop) {
    SetPlayTableMusic(false);
    driver.LoadScene("Game");
    ASSERT_EQ(MusicPlaying(), (Cues{"SND_GAME_LOOP"}));

    SetPlayTableMusic(true);
    // After a change of the setting at the table the test asks for the music again, and that
    // request picks the loop anew.
    AmbientMusicHandler::PlayMusic(context());
    EXPECT_EQ(MusicPlaying(), (Cues{"macau"}));
    // Asked again, the loop already playing is left alone.
    AmbientMusicHandler::PlayMusic(context());
    EXPECT_EQ(driver.PlayedCues(), (Cues{"SND_GAME_LOOP", "macau"}));

    SetPlayTableMusic(false);
    AmbientMusicHandler::PlayMusic(context());
    EXPECT_EQ(MusicPlaying(), (Cues{"SND_GAME_LOOP"}));
}

TEST_F(AmbientMusicHandlerTest, OneHandlerServesTheWholeRun) {
    // The instance is kept per context, so a test with its own driver starts with its own handler.
    auto* first = context().Shared<AmbientMusicHandler>().instance;
    ASSERT_NE(first, nullptr);
    driver.LoadScene("Lobby");
    // Gives the engine a frame to finish removing the duplicate before nodes are looked up by
    // name.
    driver.Step();
    // The start scene is gone but its handler stayed, and the lobby's copy went.
    EXPECT_EQ(context().Shared<AmbientMusicHandler>().instance, first);
    EXPECT_NE(driver.Find("AmbientMusic"), nullptr);
    EXPECT_EQ(driver.Find("LobbyMusic"), nullptr);
    // The canvas shows that the lobby really loaded and that the duplicate handler took just its
    // own node with it.
    EXPECT_NE(driver.Find("LobbyCanvas"), nullptr);
    EXPECT_EQ(driver.PlayedCues(), (Cues{"SND_GAME_LOOP"}));

    // The surviving handler still reacts to scene loads, although the scene it was created in is
    // gone.
    driver.LoadScene("Game");
    EXPECT_EQ(MusicPlaying(), (Cues{"macau"}));
}

TEST_F(AmbientMusicHandlerTest, IsPlayingMusicKnowsEveryLoopAndStopMusicSilencesOnlyMusic) {
    // Silences the loop started by the fixture, so the checks below begin without music.
    AmbientMusicHandler::StopMusic(context());
    EXPECT_FALSE(AmbientMusicHandler::IsPlayingMusic(context()));
    driver.Audio().Play(AudioNames::SND_BUTTON1, AudioNames::SfxCategory, false);
    // A looping effect is included so that looping alone cannot be mistaken for music.
    driver.Audio().Play(AudioNames::SND_FIREWORKS_LOOP, AudioNames::SfxCategory, true);
    EXPECT_FALSE(AmbientMusicHandler::IsPlayingMusic(context()));

    // Scene changes in these tests reach just two of these loops, so all five are played directly.
    for (auto loop : {"SND_GAME_LOOP", "atlantic_city", "las_vegas", "macau", "monaco"}) {
        driver.Audio().Play(loop, AudioNames::MusicCategory, true);
        EXPECT_TRUE(AmbientMusicHandler::IsPlayingMusic(context())) << loop;
        AmbientMusicHandler::StopMusic(context());
        EXPECT_FALSE(AmbientMusicHandler::IsPlayingMusic(context())) << loop;
    }
    // The effect was started before the loop above and has lived through five StopMusic calls.
    EXPECT_TRUE(driver.Audio().IsPlaying(AudioNames::SND_BUTTON1));
}

TEST(HapticFeedbackControllerTest, UnsupportedHereSoTriggersChangeNothingAndOneControllerStays) {
    engine::HeadlessDriver driver;
    const auto addController = [](engine::Scene& scene) {
        scene.CreateRoot("Haptics").AddBehaviour<HapticFeedbackController>();
    };
    driver.RegisterScene("Start", addController);
    driver.RegisterScene("Lobby", addController);
    driver.LoadScene("Start");
    auto& context = driver.GetContext();
    auto* first = context.Shared<HapticFeedbackController>().instance;
    driver.LoadScene("Lobby");
    driver.Step();
    EXPECT_EQ(context.Shared<HapticFeedbackController>().instance, first);
    // Needed after the comparison above, which two null pointers would also pass.
    ASSERT_NE(first, nullptr);

    EXPECT_FALSE(HapticFeedbackController::IsSupported());
    // Taken before the triggers, so lines logged while loading scenes do not count.
    const auto logged = driver.LogLines().size();
    HapticFeedbackController::TriggerFeedback(context, iOSFeedbackType::Success);
    HapticFeedbackController::TriggerFeedbackAfterDelay(context, iOSFeedbackType::ImpactMedium,
                                                        0.5f);
    HapticFeedbackController::TriggerFeedbackMultipleTimes(context, iOSFeedbackType::Warning, 3,
                                                           0.1f);
    // Outlasts the 0.5 s delay and the three repeats 0.1 s apart, so a postponed effect would have
    // shown by now.
    driver.StepSeconds(1.0f);
    EXPECT_TRUE(driver.PlayedCues().empty());
    EXPECT_EQ(driver.LogLines().size(), logged);
    EXPECT_FALSE(driver.Store().HasKey("HAPTIC_FEEDBACK_ON"));
}

}  // namespace
}  // namespace paigow::shell
