#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "save/InterruptedRound.h"
#include "save/LoginHandler.h"
#include "shell/scenes/ChangeSceneButton.h"
#include "shell/scenes/LoaderSceneBuilder.h"
#include "shell/scenes/LoaderTransition.h"
#include "shell/scenes/LoadingScreenService.h"
#include "shell/scenes/SceneNames.h"

namespace paigow::shell {
namespace loading_screen_test {

using Target = ILoadingScreenLoader::LoadTarget;
using SceneType = ChangeSceneButton::SceneType;

// A stand-in for a screen: a canvas with one scene button on it.
void BuildScreen(engine::Scene& scene, const std::string& buttonName, SceneType type) {
    engine::Node& canvas = scene.CreateRoot(scene.Name() + "Canvas");
    canvas.SetSize(1950, 900);
    engine::Node& button = canvas.AddChild(buttonName);
    button.SetSize(300, 100);
    button.SetInteractable(true);
    button.AddBehaviour<ChangeSceneButton>().scene = type;
}

// Lobby and table as two plain screens, the real loading screen between
// them; every change of the active scene is noted.
class LoadingScreenTest : public ::testing::Test {
protected:
    explicit LoadingScreenTest(bool withTable = true) {
        service = &LoadingScreenService::ProvideTo(driver.GetContext());
        driver.RegisterScene(std::string(SceneNames::Lobby), [](engine::Scene& scene) {
            BuildScreen(scene, "TableButton", SceneType::GameClassic);
        });
        if (withTable)
            driver.RegisterScene(std::string(SceneNames::Game), [](engine::Scene& scene) {
                BuildScreen(scene, "LobbyButton", SceneType::Lobby);
            });
        LoaderSceneBuilder::Register(driver.Scenes());
        driver.Scenes().OnActiveSceneChanged.Subscribe(
            [this](const std::string&, const std::string& scene) {
                activeScenes.push_back(scene);
            });
        driver.LoadScene(SceneNames::Lobby);
        activeScenes.clear();
    }

    float CoverAlpha() {
        const engine::Node* cover = driver.Find("LoadingScreenCover");
        return cover != nullptr ? cover->Alpha() : -1;
    }
    bool LoaderLoaded() { return driver.Scenes().IsLoaded(SceneNames::LoaderScene); }
    int SwitchesTo(std::string_view scene) {
        return static_cast<int>(std::count(activeScenes.begin(), activeScenes.end(), scene));
    }

    engine::HeadlessDriver driver;
    LoadingScreenService* service = nullptr;
    std::vector<std::string> activeScenes;
};

// Frame by frame: the cover closes over the lobby, the table comes in under
// it, the cover opens on the table, and the loading screen goes. A second
// press while the first switch runs changes nothing, and neither does a
// GoTo while the cover opens again: one switch, and the loader idle after it.
TEST_F(LoadingScreenTest, OneSwitchPerPressThroughTheCoverEvenWhenPressedAgain) {
    driver.Tap("TableButton");
    EXPECT_FALSE(service->IsIdle());
    // The loading screen comes in the next frame; the second tap reaches
    // the button before it.
    driver.Tap("TableButton");
    ASSERT_TRUE(LoaderLoaded());
    EXPECT_EQ(driver.Scenes().ActiveSceneName(), SceneNames::Lobby);

    driver.StepSeconds(LoaderTransition::OpenSeconds / 2);
    EXPECT_GT(CoverAlpha(), 0.2f);
    EXPECT_LT(CoverAlpha(), 0.8f);
    EXPECT_TRUE(driver.Scenes().IsLoaded(SceneNames::Lobby)) << "the lobby went before the cover";

    ASSERT_TRUE(driver.StepUntil([&] { return driver.Scenes().ActiveSceneName() == "Game"; }, 60));
    // The table took over under the cover; the lobby goes after it.
    ASSERT_TRUE(driver.StepUntil([&] { return !driver.Scenes().IsLoaded(SceneNames::Lobby); }, 5));
    EXPECT_TRUE(LoaderLoaded());
    EXPECT_FALSE(service->isLoading);
    EXPECT_FALSE(service->IsIdle()) << "idle before the loading screen has gone";

    // The cover is opening again: a GoTo now is dropped.
    driver.Step(3);
    EXPECT_LT(CoverAlpha(), 1.0f);
    service->GoTo(Target::Lobby);
    ASSERT_TRUE(driver.StepUntil([&] { return service->IsIdle(); }, 120));
    EXPECT_FALSE(LoaderLoaded());

    driver.StepSeconds(2);
    EXPECT_EQ(driver.Scenes().ActiveSceneName(), SceneNames::Game);
    EXPECT_EQ(SwitchesTo(SceneNames::Game), 1);
    EXPECT_EQ(SwitchesTo(SceneNames::Lobby), 0);
    EXPECT_EQ(SwitchesTo(SceneNames::LoaderScene), 0);
    EXPECT_TRUE(service->IsIdle());
}

// Each loading screen hears its own cover: there and back twice, every
// switch happens once and ends idle.
TEST_F(LoadingScreenTest, SwitchesOneAfterAnotherEachHappenOnce) {
    const auto switchTo = [&](std::string_view button, std::string_view scene) {
        driver.Tap(button);
        ASSERT_TRUE(driver.StepUntil([&] { return service->IsIdle(); }, 240));
        EXPECT_EQ(driver.Scenes().ActiveSceneName(), scene);
        EXPECT_EQ(driver.Scenes().LoadedScenes().size(), 1u);
    };
    switchTo("TableButton", SceneNames::Game);
    switchTo("LobbyButton", SceneNames::Lobby);
    switchTo("TableButton", SceneNames::Game);
    switchTo("LobbyButton", SceneNames::Lobby);
    driver.StepSeconds(1);
    EXPECT_EQ(activeScenes, (std::vector<std::string>{"Game", "Lobby", "Game", "Lobby"}));
}

// Leaving the table while a dealt round waits for its payout would leave
// the stake out of the balance: the switch, and a direct load, wait for the
// credit and then go.
TEST_F(LoadingScreenTest, LeavingTheTableWaitsUntilTheDealtRoundIsCredited) {
    driver.Tap("TableButton");
    ASSERT_TRUE(driver.StepUntil([&] { return service->IsIdle(); }, 240));
    auto& round = driver.GetContext().Service<save::InterruptedRound>();
    const auto record = save::InterruptedRound::Parse(
        "v=1;table=0;banker=0;play=100;fortune=0;acehigh=0;dealer=0,1,2,3,4,5,6;"
        "player=7,8,9,10,11,12,13");
    ASSERT_TRUE(record.has_value());
    round.Write(*record);
    ASSERT_TRUE(round.IsWaitingForCredit());

    service->GoTo(Target::Lobby);
    service->LoadDirect(SceneNames::Lobby);
    driver.StepSeconds(2);
    EXPECT_FALSE(LoaderLoaded());
    EXPECT_EQ(driver.Scenes().ActiveSceneName(), SceneNames::Game);
    // Busy: another press meanwhile is dropped, not queued.
    service->GoTo(Target::Game);

    round.Clear();
    ASSERT_TRUE(driver.StepUntil([&] { return service->IsIdle(); }, 240));
    EXPECT_EQ(driver.Scenes().ActiveSceneName(), SceneNames::Lobby);
    EXPECT_EQ(SwitchesTo(SceneNames::Game), 1);
    EXPECT_EQ(SwitchesTo(SceneNames::Lobby), 1);
}

// Back in the foreground with a fresh cloud save, the login handler takes
// the player to the lobby through the loading screen.
TEST_F(LoadingScreenTest, TheReturnToTheLobbyAfterACloudLoadGoesThroughTheLoadingScreen) {
    driver.Tap("TableButton");
    ASSERT_TRUE(driver.StepUntil([&] { return service->IsIdle(); }, 240));
    auto& login = driver.Scenes()
                      .PersistentScene()
                      .CreateRoot("LoginHandler")
                      .AddBehaviour<save::LoginHandler>();
    login.ReturnToLobby();
    driver.Step();
    EXPECT_TRUE(LoaderLoaded());
    ASSERT_TRUE(driver.StepUntil([&] { return service->IsIdle(); }, 240));
    EXPECT_EQ(driver.Scenes().ActiveSceneName(), SceneNames::Lobby);

    // From the lobby the lobby is built again, once, on the new save.
    driver.Get("TableButton").SetName("SeenTableButton");
    login.ReturnToLobby();
    ASSERT_TRUE(driver.StepUntil([&] { return service->IsIdle(); }, 240));
    EXPECT_EQ(driver.Scenes().ActiveSceneName(), SceneNames::Lobby);
    EXPECT_EQ(driver.Scenes().LoadedScenes().size(), 1u);
    EXPECT_EQ(driver.Find("SeenTableButton"), nullptr);
    EXPECT_NE(driver.Find("TableButton"), nullptr);
    EXPECT_EQ(SwitchesTo(SceneNames::Lobby), 2);
}

class LoadingScreenWithoutTableTest : public LoadingScreenTest {
protected:
    LoadingScreenWithoutTableTest() : LoadingScreenTest(false) {}
};

// A scene that cannot be loaded: logged, the cover opens on the scene the
// player was in, and the loader is ready for the next press.
TEST_F(LoadingScreenWithoutTableTest, AFailedLoadIsLoggedAndTheLoaderReturnsToIdle) {
    driver.Tap("TableButton");
    ASSERT_TRUE(driver.StepUntil([&] { return service->IsIdle(); }, 240));
    EXPECT_TRUE(driver.LogContains(std::string(LoadingScreenService::LoadFailedLog) + "Game"));
    EXPECT_EQ(driver.Scenes().ActiveSceneName(), SceneNames::Lobby);
    EXPECT_FALSE(LoaderLoaded());
    EXPECT_TRUE(activeScenes.empty());
    // Ready again: the next press opens the loading screen.
    driver.Tap("TableButton");
    driver.Step();
    EXPECT_TRUE(LoaderLoaded());
}

}  // namespace loading_screen_test
}  // namespace paigow::shell
