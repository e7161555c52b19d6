#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "economy/ads/IAdNetwork.h"
#include "economy/ads/IInterstitialAdHandler.h"
#include "engine/DateTime.h"
#include "engine/Event.h"

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// The network's interstitials: one is loaded from the start on, and the next
// right after each close, so that one is ready whenever the table asks.
class InterstitialAdHandlerSupersonic final : public IInterstitialAdHandler {
public:
    static constexpr std::string_view ShowSuccessLog = "InterstitialShowSuccessEvent";
    static constexpr std::string_view ClickedLog = "InterstitialAdClickedEvent";
    // An interstitial older than this is loaded afresh.
    static constexpr double ReloadAfterMinutes = 60;

    InterstitialAdHandlerSupersonic(engine::Context& context, IAdNetwork& network);

    void Init(const std::string& adID) override;
    void ShowAd(std::function<void()> callback) override;
    bool IsReady() override;
    void CheckIfInterstitialNeedsReload() override;

    std::function<void()> OnAdClosed;
    engine::DateTime interstitialLoadedTime;

private:
    void Load();
    void InterstitialAdClosedEvent();
    void InterstitialLoadFailedEvent(const IAdNetwork::Error& error);
    void InterstitialShowFailEvent(const IAdNetwork::Error& error);
    // The show is over: the next one is loaded and the waiting callback runs,
    // once.
    void ShowEnded();

    engine::Context& context;
    IAdNetwork& network;
    bool started = false;
    // The last load found no ad; the next ask loads again.
    bool loadFailed = false;
    // A show was asked and has not ended.
    bool showAsked = false;
    engine::SubscriptionSet networkEvents;
};

}  // namespace paigow::economy
