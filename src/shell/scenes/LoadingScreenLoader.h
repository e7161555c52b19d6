#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::engine {
class SceneOperation;
}

namespace paigow::shell {

class LoaderTransition;
class LoadingScreenService;

// The loading screen itself, in "LoaderScene": once its cover has closed over
// the screen it unloads the scene being left and loads the new one beside it,
// makes that the active scene and opens the cover again; when the cover has
// gone it unloads its own scene, which ends the switch. A new scene that
// cannot be loaded is logged and the cover opens on the old one.
class LoadingScreenLoader : public engine::Behaviour {
public:
    // The cover's animation; the first one below this node when not set.
    LoaderTransition* animator = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Sequence Swap();
    void UnloadLoaderScene();
    LoadingScreenService* Service() const;

    std::shared_ptr<const engine::SceneOperation> oldSceneAsyncLoad;
    std::shared_ptr<const engine::SceneOperation> newSceneAsyncLoad;
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::shell
