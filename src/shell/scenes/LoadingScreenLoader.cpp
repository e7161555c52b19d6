#include "shell/scenes/LoadingScreenLoader.h"

#include <functional>
#include <string>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "shell/scenes/LoaderTransition.h"
#include "shell/scenes/LoadingScreenService.h"
#include "shell/scenes/SceneNames.h"

namespace paigow::shell {

LoadingScreenService* LoadingScreenLoader::Service() const {
    return context().Find<LoadingScreenService>();
}

void LoadingScreenLoader::Awake() {
    if (animator == nullptr) animator = node().GetBehaviourInChildren<LoaderTransition>();
    if (animator == nullptr) return;
    subscriptions.Add(animator->OnLoadStartDone, [this] { StartSequence(Swap()); });
    subscriptions.Add(animator->OnLoadFinishDone, [this] { UnloadLoaderScene(); });
}

void LoadingScreenLoader::OnDestroy() {
    subscriptions.Clear();
}

engine::Sequence LoadingScreenLoader::Swap() {
    LoadingScreenService* service = Service();
    if (service == nullptr) co_return;
    engine::SceneManager& scenes = app().Scenes();
    service->isLoading = true;
    const std::string newScene(LoadingScreenService::SceneOf(service->nextLoadTarget));
    const std::string oldScene = service->oldScene;
    const bool leaving = !oldScene.empty() && oldScene != SceneNames::LoaderScene;
    // Named, not lambdas in the awaited expressions: a temporary that lives across a suspension
    // is kept in the coroutine's frame, and g++ reports its type, which has no linkage, when this
    // file is compiled in a batch with others.
    std::function<bool()> oldSceneUnloaded = [this] { return oldSceneAsyncLoad->IsDone(); };
    std::function<bool()> newSceneLoaded = [this] { return newSceneAsyncLoad->IsDone(); };
    // The same scene again (the lobby showing a cloud save just written)
    // goes before it is built anew.
    if (leaving && oldScene == newScene) {
        oldSceneAsyncLoad = scenes.UnloadSceneAsync(oldScene);
        co_await engine::Until{oldSceneUnloaded};
    }
    // Otherwise the new scene comes in beside the old one and takes over
    // before the old one goes: the active scene is never the loading screen,
    // and a new scene that cannot be had leaves the old one to uncover.
    newSceneAsyncLoad = scenes.LoadSceneAsync(newScene, true);
    co_await engine::Until{newSceneLoaded};
    if (newSceneAsyncLoad->Failed()) {
        context().GetLog().Error(std::string(LoadingScreenService::LoadFailedLog) + newScene +
                                 "; staying in " + (oldScene.empty() ? "nothing" : oldScene));
    } else {
        scenes.SetActiveScene(newScene);
        if (leaving && oldScene != newScene) {
            oldSceneAsyncLoad = scenes.UnloadSceneAsync(oldScene);
            co_await engine::Until{oldSceneUnloaded};
        }
    }
    animator->Play(LoaderTransition::LoadEndAnim);
    service->isLoading = false;
}

void LoadingScreenLoader::UnloadLoaderScene() {
    // The service hears of the unload and ends the switch.
    app().Scenes().UnloadSceneAsync(SceneNames::LoaderScene);
}

}  // namespace paigow::shell
