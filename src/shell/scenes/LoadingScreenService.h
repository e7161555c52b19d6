#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "shell/ILoadingScreenLoader.h"

namespace paigow::engine {
class Context;
class SceneManager;
}  // namespace paigow::engine

namespace paigow::shell {

// The switch between lobby and table through the loading screen: GoTo lays
// "LoaderScene" over the current scene, whose loader swaps the scenes under
// its cover. The state every loading screen shares lives here, for the run.
//
// A switch is one at a time: from GoTo until "LoaderScene" has been unloaded
// again every GoTo is dropped, so a press during the closing animation can
// neither start a second cover nor lose the first one's. Leaving the table
// (by GoTo or by a direct load) waits until a dealt round has been credited:
// the stake is back in the balance before the table goes.
// Reached as context.Find<shell::ILoadingScreenLoader>() or
// context.Find<shell::LoadingScreenService>().
class LoadingScreenService : public ILoadingScreenLoader {
public:
    static constexpr std::string_view LoadFailedLog = "The loading screen could not open ";

    explicit LoadingScreenService(engine::Context& context);
    // Makes the run's service and provides it under both names.
    static LoadingScreenService& ProvideTo(engine::Context& context);

    void GoTo(LoadTarget target) override;
    // Loads a scene at once, without the loading screen (the start scene, or
    // the table again); from the table only once no round waits for credit.
    void LoadDirect(std::string_view scene);

    static std::string_view SceneOf(LoadTarget target);
    // No switch is running: the loading screen is gone.
    bool IsIdle() const { return !loadingInProgress; }

    LoadTarget nextLoadTarget = LoadTarget::Lobby;
    // The scene the running switch leaves.
    std::string oldScene;
    // The scenes are being swapped under the cover.
    bool isLoading = false;
    // From GoTo until the loading screen has been unloaded.
    bool loadingInProgress = false;

private:
    // The loading screen has been unloaded: the switch is over.
    void OnLoaderSceneUnloaded();
    void OpenLoadingScreen();
    void WhenLeavingTheTableIsSafe(std::function<void()> then);
    void RunWaiting();
    engine::SceneManager* Scenes() const;

    engine::Context& context;
    std::vector<std::function<void()>> waitingForCredit;
    engine::ScopedSubscription roundCleared;
    engine::ScopedSubscription loaderUnloaded;
};

}  // namespace paigow::shell
