/*
 * Turns a button's click into a change of scene: Awake binds the click to Pressed, which plays the
 * click sound and then acts on the configured scene. The start scene is loaded directly, while the
 * lobby and the tables go through the loading screen's GoTo. A table button stores its play mode
 * before GoTo, so the mode is already set when the switch begins.
 */
#include "shell/scenes/ChangeSceneButton.h"

#include "engine/Audio.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "shell/scenes/LoadingScreenService.h"
#include "shell/scenes/SceneNames.h"

namespace paigow::shell {

void ChangeSceneButton::Awake() {
    click = engine::ScopedSubscription(node().OnClick(), [this] { Pressed(); });
}

void ChangeSceneButton::Pressed() {
    context().GetAudio().Play(AudioNames::SND_BUTTON1, AudioNames::SfxCategory, false);
    auto* loader = context().Find<ILoadingScreenLoader>();
    auto& globals = context().Service<save::GlobalsAccessor>();
    using Target = ILoadingScreenLoader::LoadTarget;
    // A switch already running keeps its table: a second table button
    // pressed meanwhile must not change the table being opened.
    const auto* service = context().Find<LoadingScreenService>();
    // With no service provided nothing counts as busy, and a table button still stores its mode.
    const bool busy = service != nullptr && !service->IsIdle();
    switch (scene) {
        case SceneType::Startscene:
            // LoadDirect holds the load back while a round waits for its credit; the plain scene
            // manager is the fallback and does not wait.
            if (auto* direct = context().Find<LoadingScreenService>()) {
                direct->LoadDirect(SceneNames::Startscene);
            } else if (auto* scenes = context().Find<engine::SceneManager>()) {
                scenes->LoadSceneAsync(SceneNames::Startscene);
            }
            return;
        case SceneType::Lobby:
            if (loader != nullptr) loader->GoTo(Target::Lobby);
            return;
        case SceneType::GameClassic:
            if (busy) return;
            globals.SetSelectedTable(rules::PaiGowPlayMode::Regular);
            if (loader != nullptr) loader->GoTo(Target::Game);
            return;
        case SceneType::GameFaceUp:
            if (busy) return;
            globals.SetSelectedTable(rules::PaiGowPlayMode::FaceUp);
            if (loader != nullptr) loader->GoTo(Target::Game);
            return;
    }
}

}  // namespace paigow::shell
