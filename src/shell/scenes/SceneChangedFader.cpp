/*
 * Keeps the start-up cover in step with the active scene. Awake claims the shared instance, makes
 * the canvas persistent, covers the screen and subscribes to scene changes; from then on
 * ActiveSceneChanged decides between covered and clear, and SetOpacity applies it.
 */
#include "shell/scenes/SceneChangedFader.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "shell/scenes/SceneNames.h"

namespace paigow::shell {

// The canvas is the parent when there is one, otherwise this node itself.
engine::Node& SceneChangedFader::Canvas() const {
    engine::Node* parent = node().Parent();
    return parent != nullptr ? *parent : node();
}

void SceneChangedFader::Awake() {
    engine::Node& canvas = Canvas();
    // A nested canvas is only logged: the cover still works, but it is not handed to
    // DontDestroyOnLoad below.
    if (canvas.Parent() != nullptr) context().GetLog().Error(std::string(NotAtRootLog));
    auto& state = shared<SceneChangedFader>();
    if (state.instance != nullptr && state.instance != this) {
        isDuplicate = true;
        node().Destroy();
        return;
    }
    state.instance = this;
    if (cover.Get() == nullptr) cover = node().Ref();
    auto* scenes = context().Find<engine::SceneManager>();
    if (scenes != nullptr && canvas.Parent() == nullptr) scenes->DontDestroyOnLoad(canvas);
    SetOpacity(1);
    if (scenes != nullptr)
        sceneChanges = engine::ScopedSubscription(
            scenes->OnActiveSceneChanged,
            [this](const std::string& oldScene, const std::string& newScene) {
                ActiveSceneChanged(oldScene, newScene);
            });
}

void SceneChangedFader::OnDestroy() {
    sceneChanges.Reset();
    if (isDuplicate) return;
    auto& state = shared<SceneChangedFader>();
    if (state.instance == this) state.instance = nullptr;
}

void SceneChangedFader::ActiveSceneChanged(const std::string& oldScene,
                                           const std::string& newScene) {
    // Unnamed scenes and the placeholder leave names and cover alone: Startscene to placeholder to
    // Lobby ends with Startscene as the old name and Lobby as the new one.
    const auto counts = [](const std::string& name) {
        return !name.empty() && name != SceneNames::EmptyLoadingScene;
    };
    if (counts(oldScene)) oldSceneName = oldScene;
    if (counts(newScene)) newSceneName = newScene;
    if (newScene == SceneNames::Startscene) {
        // Back at the start: the splash covers it again.
        SetOpacity(1);
    } else if (counts(newScene)) {
        SetOpacity(0);
    }
}

void SceneChangedFader::SetOpacity(float opacity) {
    transparency = opacity;
    engine::Node* shown = cover.Get();
    if (shown == nullptr) return;
    // A separate cover is also deactivated at 0, while the node carrying this behaviour is only
    // faded.
    shown->SetAlpha(opacity);
    // A cover that has gone must not take the taps meant for the scene.
    if (shown != &node()) shown->SetActive(opacity > 0);
}

}  // namespace paigow::shell
