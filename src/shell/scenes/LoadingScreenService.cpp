/*
 * Guards and starts the switches between scenes. GoTo claims the single switch, waits if a round
 * at the table still needs its credit, then loads the loader scene on top; the loader there reads
 * nextLoadTarget and oldScene to do the swap. The unload of the loader scene releases the claim.
 * LoadDirect shares the wait for the credit but makes no claim.
 */
#include "shell/scenes/LoadingScreenService.h"

#include <memory>
#include <utility>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "save/InterruptedRound.h"
#include "save/LoginHandler.h"
#include "shell/scenes/SceneNames.h"

namespace paigow::shell {

LoadingScreenService::LoadingScreenService(engine::Context& runContext) : context(runContext) {
    // However the loading screen goes (its own unload, or a scene loaded
    // alone over everything), the switch is over with it.
    if (engine::SceneManager* scenes = Scenes())
        loaderUnloaded =
            engine::ScopedSubscription(scenes->OnSceneUnloaded, [this](const std::string& scene) {
                if (scene == SceneNames::LoaderScene) OnLoaderSceneUnloaded();
            });
}

LoadingScreenService& LoadingScreenService::ProvideTo(engine::Context& context) {
    auto& service =
        context.Provide<LoadingScreenService>(std::make_unique<LoadingScreenService>(context));
    // The same object under its interface, so callers of either name share one switch state.
    context.ProvideReference<ILoadingScreenLoader>(service);
    // The return to the foreground brings the cloud save's lobby through here.
    context.Shared<save::LoginHandler>().GoToLobbyThroughLoadingScreen = [&service] {
        service.GoTo(LoadTarget::Lobby);
    };
    return service;
}

std::string_view LoadingScreenService::SceneOf(LoadTarget target) {
    return target == LoadTarget::Game ? SceneNames::Game : SceneNames::Lobby;
}

engine::SceneManager* LoadingScreenService::Scenes() const {
    return context.Find<engine::SceneManager>();
}

void LoadingScreenService::GoTo(LoadTarget target) {
    if (loadingInProgress) return;
    // Claimed before the wait for the credit, so further presses during that wait are dropped too.
    loadingInProgress = true;
    nextLoadTarget = target;
    WhenLeavingTheTableIsSafe([this] { OpenLoadingScreen(); });
}

void LoadingScreenService::OpenLoadingScreen() {
    engine::SceneManager* scenes = Scenes();
    if (scenes == nullptr) {
        loadingInProgress = false;
        return;
    }
    // Taken now, not at the press: a switch that waited for the credit
    // leaves the scene that is showing when it begins.
    oldScene = scenes->ActiveSceneName();
    // If the loader scene does not open, no unload will follow to release the claim, and every
    // later GoTo would be dropped.
    if (!scenes->LoadSceneAdditive(SceneNames::LoaderScene)) loadingInProgress = false;
}

void LoadingScreenService::OnLoaderSceneUnloaded() {
    isLoading = false;
    loadingInProgress = false;
}

void LoadingScreenService::LoadDirect(std::string_view scene) {
    // The name is copied into the action, which may run long after the caller's view has expired.
    WhenLeavingTheTableIsSafe([this, name = std::string(scene)] {
        if (engine::SceneManager* scenes = Scenes()) scenes->LoadSceneAsync(name);
    });
}

void LoadingScreenService::WhenLeavingTheTableIsSafe(std::function<void()> then) {
    engine::SceneManager* scenes = Scenes();
    auto& round = context.Service<save::InterruptedRound>();
    const bool atTable = scenes != nullptr && scenes->ActiveSceneName() == SceneNames::Game;
    if (!atTable || !round.IsWaitingForCredit()) {
        then();
        return;
    }
    waitingForCredit.push_back(std::move(then));
    // Only the first waiting action subscribes; later ones join the list and run with it, in the
    // order they came.
    if (waitingForCredit.size() == 1)
        roundCleared = engine::ScopedSubscription(round.OnCleared, [this] { RunWaiting(); });
}

void LoadingScreenService::RunWaiting() {
    // While a round still waits, the list and the subscription stay as they are for the next
    // event.
    if (context.Service<save::InterruptedRound>().IsWaitingForCredit()) return;
    roundCleared.Reset();
    // The list is emptied before the actions run, so one that has to wait again joins a fresh list
    // and not the one being looped over.
    auto actions = std::exchange(waitingForCredit, {});
    for (auto& action : actions) action();
}

}  // namespace paigow::shell
