#include <gtest/gtest.h>

#include <string>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "shell/scenes/LoaderCanvas.h"
#include "shell/scenes/SceneChangedFader.h"
#include "shell/scenes/SceneNames.h"

namespace paigow::shell {
namespace scene_covers_test {

// A start scene with the start-up cover and the loader canvas on it, as
// many times over as it is entered, and a lobby with nothing on it.
class SceneCoversTest : public ::testing::Test {
protected:
    SceneCoversTest() {
        driver.RegisterScene(std::string(SceneNames::Startscene), [](engine::Scene& scene) {
            engine::Node& canvas = scene.CreateRoot("LoadingLevelCanvas");
            engine::Node& fader = canvas.AddChild("SceneChangedFader");
            engine::Node& cover = fader.AddChild("StartCover");
            cover.SetSize(100, 100);
            fader.AddBehaviour<SceneChangedFader>().cover = cover.Ref();
            LoaderCanvas::Build(scene.CreateRoot("LoaderCanvas"));
        });
        driver.RegisterScene(std::string(SceneNames::Lobby),
                             [](engine::Scene& scene) { scene.CreateRoot("LobbyCanvas"); });
    }

    engine::HeadlessDriver driver;
};

// Opaque over the start scene, gone over the lobby, back over a start scene
// entered again; the cover and the fader of the first start are the only
// ones, kept across every change.
TEST_F(SceneCoversTest, TheCoversOutliveTheStartSceneAndStayOne) {
    driver.LoadScene(SceneNames::Startscene);
    SceneChangedFader* fader = driver.GetContext().Shared<SceneChangedFader>().instance;
    ASSERT_NE(fader, nullptr);
    EXPECT_TRUE(driver.IsVisible("StartCover"));
    driver.LoadScene(SceneNames::Lobby);
    EXPECT_FALSE(driver.IsVisible("StartCover"));
    EXPECT_EQ(fader->OldSceneName(), SceneNames::Startscene);
    EXPECT_EQ(fader->NewSceneName(), SceneNames::Lobby);

    LoaderCanvas* loader = driver.GetContext().Shared<LoaderCanvas>().instance;
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->IsActive());
    loader->Show();
    EXPECT_TRUE(loader->IsActive());
    EXPECT_TRUE(driver.IsVisible(LoaderCanvas::FaderName));
    loader->Hide();
    EXPECT_FALSE(driver.IsVisible(LoaderCanvas::FaderName));

    driver.LoadScene(SceneNames::Startscene);
    driver.Step();
    EXPECT_EQ(driver.GetContext().Shared<SceneChangedFader>().instance, fader);
    EXPECT_EQ(driver.GetContext().Shared<LoaderCanvas>().instance, loader);
    EXPECT_TRUE(driver.IsVisible("StartCover"));
    int covers = 0;
    for (engine::Node* root : driver.Scenes().RootsInDrawOrder())
        if (root->Name() == "LoadingLevelCanvas" && root->FindDescendant("StartCover") != nullptr)
            ++covers;
    EXPECT_EQ(covers, 1);
}

TEST(SceneChangedFaderTest, ACoverBelowAnotherNodeSaysItMustBeAtTheRoot) {
    engine::HeadlessDriver driver;
    driver.RegisterScene("Nested", [](engine::Scene& scene) {
        engine::Node& canvas = scene.CreateRoot("Screen").AddChild("LoadingLevelCanvas");
        canvas.AddChild("SceneChangedFader").AddBehaviour<SceneChangedFader>();
    });
    driver.LoadScene("Nested");
    EXPECT_TRUE(driver.LogContains(SceneChangedFader::NotAtRootLog));
}

}  // namespace scene_covers_test
}  // namespace paigow::shell
