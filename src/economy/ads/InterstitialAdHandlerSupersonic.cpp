/*
 * Keeps an interstitial loaded: Init asks for the first, and the end of each show asks for the
 * next. ShowAd stores the caller's callback, and the network's closed or show-failed event leads
 * to ShowEnded, which runs it. A failed load is tried again when IsReady is asked, and
 * CheckIfInterstitialNeedsReload replaces one held too long. Init has to come before a show, since
 * no network event is heard until then and the callback would not run.
 */
#include "economy/ads/InterstitialAdHandlerSupersonic.h"

#include <cmath>
#include <utility>

#include "engine/Context.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"

namespace paigow::economy {

InterstitialAdHandlerSupersonic::InterstitialAdHandlerSupersonic(engine::Context& appContext,
                                                                 IAdNetwork& adNetwork)
    : context(appContext), network(adNetwork) {}

// The id is not used, as the network receives its key through the video handler. The guard keeps a
// second call from subscribing twice.
void InterstitialAdHandlerSupersonic::Init(const std::string&) {
    if (started) return;
    started = true;
    networkEvents.Add(network.InterstitialAdClosedEvent, [this] { InterstitialAdClosedEvent(); });
    networkEvents.Add(network.InterstitialAdLoadFailedEvent,
                      [this](const IAdNetwork::Error& e) { InterstitialLoadFailedEvent(e); });
    networkEvents.Add(network.InterstitialAdShowSucceededEvent,
                      [this] { context.GetLog().Info(ShowSuccessLog); });
    networkEvents.Add(network.InterstitialAdShowFailedEvent,
                      [this](const IAdNetwork::Error& e) { InterstitialShowFailEvent(e); });
    networkEvents.Add(network.InterstitialAdClickedEvent,
                      [this] { context.GetLog().Info(ClickedLog); });
    Load();
}

void InterstitialAdHandlerSupersonic::Load() {
    // The age counts from the request, not from the ad's arrival.
    interstitialLoadedTime = context.GetDeviceClock().Now();
    // Cleared before the request, so that a failure raised during the call is not wiped out.
    loadFailed = false;
    network.LoadInterstitial();
}

void InterstitialAdHandlerSupersonic::ShowAd(std::function<void()> callback) {
    OnAdClosed = std::move(callback);
    // Set before the network is called: a failure raised within that call must find the show
    // pending, or ShowEnded would ignore it.
    showAsked = true;
    network.ShowInterstitial();
}

bool InterstitialAdHandlerSupersonic::IsReady() {
    // Without a retry, one load that found no ad would end the interstitials
    // for the rest of the run: the table's next ask loads again.
    if (started && loadFailed && !network.IsInterstitialReady()) Load();
    return network.IsInterstitialReady();
}

void InterstitialAdHandlerSupersonic::CheckIfInterstitialNeedsReload() {
    if (!started) return;
    // Rounded down to whole minutes: 59.9 gives 59 and keeps the ad, 60.0 gives 60 and loads
    // again.
    const double minutes =
        std::floor((context.GetDeviceClock().Now() - interstitialLoadedTime).TotalMinutes());
    context.GetLog().Info("Interstitial loaded for " +
                          std::to_string(static_cast<long long>(minutes)) + " minutes.");
    if (minutes >= ReloadAfterMinutes) Load();
}

void InterstitialAdHandlerSupersonic::InterstitialAdClosedEvent() {
    ShowEnded();
}

void InterstitialAdHandlerSupersonic::InterstitialLoadFailedEvent(const IAdNetwork::Error& error) {
    loadFailed = true;
    context.GetLog().Info("InterstitialLoadFailedEvent, code: " + std::to_string(error.code) +
                          ", description : " + error.description);
}

void InterstitialAdHandlerSupersonic::InterstitialShowFailEvent(const IAdNetwork::Error& error) {
    context.GetLog().Info("InterstitialShowFailEvent, code :  " + std::to_string(error.code) +
                          ", description : " + error.description);
    // Nothing was shown, so nothing will close: whoever silenced the game for
    // the ad hears the end of it now.
    ShowEnded();
}

void InterstitialAdHandlerSupersonic::ShowEnded() {
    // A second close of the same show changes nothing.
    if (!showAsked) return;
    showAsked = false;
    Load();
    // The member is emptied before the callback runs, because the callback may ask for another
    // show and store a new one.
    std::function<void()> callback = std::exchange(OnAdClosed, nullptr);
    if (callback) callback();
}

}  // namespace paigow::economy
