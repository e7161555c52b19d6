/*
 * Turns the network's rewarded-video events into a callback that tells whether the reward is due.
 * ShowAd resets the state of the show; reward and close may then come in either order. If the
 * reward is first, it is noted in getReward and the close reports true. If the close is first, it
 * reports false, and a reward that follows reports true. showPending and endReported keep either
 * answer from being given twice.
 */
#include "economy/ads/UnskippableVideoAdHandlerSupersonic.h"

#include <utility>

#include "engine/Context.h"
#include "engine/Log.h"

namespace paigow::economy {

UnskippableVideoAdHandlerSupersonic::UnskippableVideoAdHandlerSupersonic(
    engine::Context& appContext, IAdNetwork& adNetwork)
    : context(appContext), network(adNetwork) {
    networkEvents.Add(network.RewardedVideoAvailabilityChangedEvent,
                      [this](bool available) { VideoAvailabilityChangedEvent(available); });
    networkEvents.Add(network.RewardedVideoAdOpenedEvent, [this] { RewardedVideoAdOpenedEvent(); });
    networkEvents.Add(network.RewardedVideoAdStartedEvent,
                      [this] { context.GetLog().Info(StartLog); });
    networkEvents.Add(network.RewardedVideoAdEndedEvent, [this] { context.GetLog().Info(EndLog); });
    networkEvents.Add(network.RewardedVideoAdRewardedEvent,
                      [this] { RewardedVideoAdRewardedEvent(); });
    networkEvents.Add(network.RewardedVideoAdClosedEvent, [this] { RewardedVideoAdClosedEvent(); });
    networkEvents.Add(network.RewardedVideoAdShowFailedEvent,
                      [this](const IAdNetwork::Error& e) { RewardedVideoAdShowFailedEvent(e); });
}

// The first call decides: after an empty id, a later call with a proper one is ignored as well.
void UnskippableVideoAdHandlerSupersonic::Init(const std::string& adID) {
    if (initialised) return;
    initialised = true;
    initFailed = adID.empty();
    if (initFailed) return;
    // Interstitials are requested here too, since the interstitial handler does not start the
    // network itself.
    network.Init(adID, {.rewardedVideo = true, .interstitial = true});
}

void UnskippableVideoAdHandlerSupersonic::ShowAd(std::function<void(bool)> callback) {
    OnVideoFinishedcallback = std::move(callback);
    getReward = false;
    // The state is reset before the network is called, so a failure raised within the call is
    // reported for this show.
    showPending = true;
    endReported = false;
    network.ShowRewardedVideo();
}

bool UnskippableVideoAdHandlerSupersonic::IsReady() {
    // This is the network's last report, and false until the first one arrives.
    return videoIsReady;
}

void UnskippableVideoAdHandlerSupersonic::VideoAvailabilityChangedEvent(bool available) {
    context.GetLog().Info(std::string("VideoAvailabilityChangedEvent: ") +
                          (available ? "True" : "False"));
    videoIsReady = available;
}

void UnskippableVideoAdHandlerSupersonic::RewardedVideoAdOpenedEvent() {
    context.GetLog().Info(OpenedLog);
    adIsShowing = true;
}

void UnskippableVideoAdHandlerSupersonic::RewardedVideoAdRewardedEvent() {
    context.GetLog().Info(RewardedLog);
    if (!showPending) {
        context.GetLog().Warning(StrayRewardLog);
        return;
    }
    // While the video is on the screen the reward is only noted, and the close pays it.
    getReward = true;
    // The close came first: the reward is paid as it arrives.
    if (!adIsShowing) Report(true);
}

void UnskippableVideoAdHandlerSupersonic::RewardedVideoAdClosedEvent() {
    context.GetLog().Info(ClosedLog);
    adIsShowing = false;
    Report(getReward);
}

void UnskippableVideoAdHandlerSupersonic::RewardedVideoAdShowFailedEvent(
    const IAdNetwork::Error& error) {
    context.GetLog().Info(std::string(ShowFailedLog) + ", code: " + std::to_string(error.code) +
                          ", description : " + error.description);
    adIsShowing = false;
    // Reported while showPending is still true; with the flag cleared first, Report would return
    // without telling the caller.
    Report(false);
    // Nothing played, so no reward can be due.
    showPending = false;
}

void UnskippableVideoAdHandlerSupersonic::Report(bool finished) {
    if (!showPending) return;
    if (finished) {
        // Once the reward is paid, a further close or reward of the same show changes nothing.
        showPending = false;
    } else {
        if (endReported) return;
        // Only the unrewarded end is closed off; showPending stays true so that a late reward
        // still gets through.
        endReported = true;
    }
    // After an unrewarded close the callback stays, for a reward that follows.
    const std::function<void(bool)> callback =
        finished ? std::exchange(OnVideoFinishedcallback, nullptr) : OnVideoFinishedcallback;
    // The local copy stays alive even if the callback asks for a new show and so replaces the
    // member.
    if (callback) callback(finished);
}

}  // namespace paigow::economy
