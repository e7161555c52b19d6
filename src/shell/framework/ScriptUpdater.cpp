/*
 * Keeps one updater behaviour per context and raises a shared event from its Update. The event
 * lives in the shared state, not in the behaviour, so listeners stay subscribed when the updater
 * is destroyed.
 */
#include "shell/framework/ScriptUpdater.h"

#include <stdexcept>
#include <string>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace paigow::shell {

// The scene manager is needed only while no updater exists; with one in place the event is
// returned at once.
engine::Event<>& ScriptUpdater::OnUpdate(engine::Context& context) {
    auto& state = context.Shared<ScriptUpdater>();
    if (state.instance == nullptr) {
        auto* scenes = context.Find<engine::SceneManager>();
        if (scenes == nullptr) throw std::logic_error("the per-frame event needs a running app");
        engine::Node& holder = scenes->PersistentScene().CreateRoot(std::string(HolderName));
        // Already in the persistent scene: claim the instance before Awake.
        state.instance = &holder.AddBehaviour<ScriptUpdater>();
    }
    return state.OnUpdate;
}

void ScriptUpdater::Awake() {
    auto& state = shared<ScriptUpdater>();
    // Another updater already holds the place, so this one stays idle.
    if (state.instance != nullptr && state.instance != this) return;
    state.instance = this;
    if (auto* scenes = context().Find<engine::SceneManager>()) scenes->DontDestroyOnLoad(node());
}

void ScriptUpdater::Update() {
    const auto& state = shared<ScriptUpdater>();
    // A second updater would raise the event twice a frame.
    if (state.instance == this && state.OnUpdate.HasListeners()) state.OnUpdate.Raise();
}

void ScriptUpdater::OnDestroy() {
    auto& state = shared<ScriptUpdater>();
    // Only the claimed updater clears the pointer, after which the next OnUpdate call makes a new
    // one; a spare one's end changes nothing.
    if (state.instance == this) state.instance = nullptr;
}

}  // namespace paigow::shell
