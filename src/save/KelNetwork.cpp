/*
 * Polls the cloud transport and the account state, and publishes the result as one shared flag and
 * one event. Start registers the object and begins a repeating sequence, which focus changes stop
 * and start again. While focus is away the flag keeps its last value. The flag and event live in
 * the shared state rather than in the object, and KelTime reads them there.
 */
#include "save/KelNetwork.h"

#include <string>

#include "engine/AppLifecycleEvents.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "save/CloudTransport.h"
#include "save/PlayFabUserData.h"

namespace paigow::save {

bool KelNetwork::InternetReachable() const {
    return shared<KelNetwork>().InternetReachable;
}

void KelNetwork::Start() {
    if (auto* scenes = context().Find<engine::SceneManager>()) scenes->DontDestroyOnLoad(node());
    context().ProvideReference<IKelNetwork>(*this);
    // Subscribed before StartChecking, so that a change found by the first look is logged as well.
    subscriptions.Add(shared<KelNetwork>().OnInternetStateChanged, [this](bool reachable) {
        context().GetLog().Info(std::string(ReachabilityChangedLog) +
                                (reachable ? "True" : "False"));
    });
    subscriptions.Add(context().Service<engine::AppLifecycleEvents>().ApplicationFocusEvent,
                      [this](bool hasFocus) {
                          if (hasFocus) {
                              StartChecking();
                          } else {
                              StopChecking();
                          }
                      });
    StartChecking();
}

void KelNetwork::OnDestroy() {
    subscriptions.Clear();
    // Removes the registration only if it is still this object's, leaving a later provider in
    // place.
    if (context().Find<IKelNetwork>() == this) context().Remove<IKelNetwork>();
}

void KelNetwork::StartChecking() {
    if (stoppedForGood || !IsActiveAndEnabled()) return;
    // Ends a loop that is already running, since Start and a focus event can both come here and
    // two loops would poll side by side.
    StopChecking();
    check = StartSequence(CheckEverySecond());
}

void KelNetwork::StopChecking() {
    if (check) StopSequence(check);
    check = {};
}

engine::Sequence KelNetwork::CheckEverySecond() {
    for (;;) {
        CheckReachabilityClassicInvoke();
        // The look just made may have found the account deleted; returning here ends the loop
        // instead of waiting for another round.
        if (stoppedForGood) co_return;
        co_await engine::SecondsRealtime{CheckIntervalSeconds};
    }
}

void KelNetwork::CheckReachabilityClassicInvoke() {
    auto& state = shared<KelNetwork>();
    if (AccountDeleted()) {
        stoppedForGood = true;
        StopChecking();
        // Listeners hear of the loss only if they were last told the internet was there.
        if (state.InternetReachable) {
            state.InternetReachable = false;
            state.OnInternetStateChanged.Raise(false);
        }
        return;
    }
    const bool reachable = PlatformReachable();
    if (reachable == state.InternetReachable) return;
    // Stored before the event is raised, because listeners such as KelTime read the flag again
    // inside their handlers.
    state.InternetReachable = reachable;
    state.OnInternetStateChanged.Raise(reachable);
}

bool KelNetwork::AccountDeleted() const {
    return context().Service<PlayFabUserData>().AccountDeleted();
}

bool KelNetwork::PlatformReachable() const {
    const auto* transport = context().Find<CloudTransport>();
    return transport != nullptr && transport->Reachable();
}

}  // namespace paigow::save
