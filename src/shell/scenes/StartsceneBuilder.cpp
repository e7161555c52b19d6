#include "shell/scenes/StartsceneBuilder.h"

#include <string>

#include "engine/Color.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "save/IKelNetwork.h"
#include "save/KelNetwork.h"
#include "save/LoginHandler.h"
#include "shell/scenes/LoaderCanvas.h"
#include "shell/scenes/SceneChangedFader.h"
#include "shell/scenes/SceneNames.h"
#include "shell/scenes/Startscene.h"

namespace paigow::shell {

namespace {

constexpr engine::Color kGold{0.95f, 0.80f, 0.40f, 1};
constexpr engine::Color kDeepFelt{0.04f, 0.20f, 0.11f, 1};

void BuildCover(engine::Scene& scene) {
    engine::Node& canvas = scene.CreateRoot("LoadingLevelCanvas");
    canvas.SetSize(1950, 900);
    canvas.SetSortOrder(StartsceneBuilder::CoverSortOrder);
    engine::Node& fader = canvas.AddChild("SceneChangedFader");
    engine::Node& cover = fader.AddChild("StartCover");
    cover.SetSize(4000, 2000);
    cover.SetImage("white");
    cover.SetColor(kDeepFelt);
    cover.SetInteractable(true);
    engine::Node& title = cover.AddChild("StartTitle");
    title.SetLocalPosition({0, 40, 0});
    title.SetSize(900, 120);
    title.SetText("<b>" + std::string(StartsceneBuilder::Title) + "</b>");
    title.SetColor(kGold);
    engine::Node& subtitle = cover.AddChild("StartSubtitle");
    subtitle.SetLocalPosition({0, -60, 0});
    subtitle.SetSize(600, 44);
    subtitle.SetText(std::string(StartsceneBuilder::Subtitle));
    fader.AddBehaviour<SceneChangedFader>().cover = cover.Ref();
}

}  // namespace

void StartsceneBuilder::Register(engine::SceneManager& scenes) {
    scenes.RegisterScene(std::string(SceneNames::Startscene), &Build);
}

void StartsceneBuilder::Build(engine::Scene& scene) {
    // First, so that the login finds the internet already looked at when it
    // starts, in the same frame.
    engine::Node& network = scene.CreateRoot("KelNetwork");
    // A start scene entered again keeps the watch of the first.
    if (network.GetContext().Find<save::IKelNetwork>() == nullptr)
        network.AddBehaviour<save::KelNetwork>();
    // Moves itself among the persistent nodes; a second one goes again.
    scene.CreateRoot("LoginHandler").AddBehaviour<save::LoginHandler>();
    LoaderCanvas::Build(scene.CreateRoot("LoaderCanvas"));
    BuildCover(scene);
    // Its login handler is the run's one, this scene's or the one kept from
    // an earlier start.
    scene.CreateRoot("Startscene").AddBehaviour<Startscene>();
}

}  // namespace paigow::shell
