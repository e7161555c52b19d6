/*
 * Keeps one runner per context in shared state, so callers can start and stop sequences without
 * holding a runner. Starting one creates the runner on a persistent root node if none is
 * registered, while stopping only looks for an existing one. Awake and OnDestroy set and clear the
 * shared pointer.
 */
#include "engine/SequenceRunner.h"

#include <stdexcept>
#include <utility>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace paigow::engine {

void SequenceRunner::Awake() {
    auto& state = shared<SequenceRunner>();
    // Also returns for a runner that Instance has already registered; its node is in the
    // persistent scene, so it needs no DontDestroyOnLoad.
    if (state.instance != nullptr) return;
    state.instance = this;
    if (auto* scenes = context().Find<engine::SceneManager>()) scenes->DontDestroyOnLoad(node());
}

void SequenceRunner::OnDestroy() {
    auto& state = shared<SequenceRunner>();
    // A duplicate being destroyed must not unregister the real instance.
    if (state.instance == this) state.instance = nullptr;
}

SequenceRunner& SequenceRunner::Instance(engine::Context& context) {
    auto& state = context.Shared<SequenceRunner>();
    if (state.instance == nullptr) {
        auto* scenes = context.Find<engine::SceneManager>();
        if (scenes == nullptr) throw std::logic_error("global sequences need a running app");
        engine::Node& holder = scenes->PersistentScene().CreateRoot(HolderName);
        // Already in the persistent scene: claim the instance before Awake.
        state.instance = &holder.AddBehaviour<SequenceRunner>();
    }
    return *state.instance;
}

engine::SequenceHandle SequenceRunner::StartGlobalSequence(engine::Context& context,
                                                           engine::Sequence sequence) {
    return Instance(context).StartSequence(std::move(sequence));
}

void SequenceRunner::StopGlobalSequence(engine::Context& context, engine::SequenceHandle handle) {
    if (auto* instance = context.Shared<SequenceRunner>().instance) instance->StopSequence(handle);
}

}  // namespace paigow::engine
