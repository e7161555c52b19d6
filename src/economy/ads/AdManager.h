#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "economy/AdConfiguration.h"
#include "economy/IAdManager.h"
#include "economy/OrvaneManager.h"
#include "economy/ads/IInterstitialAdHandler.h"
#include "economy/ads/IUnskippableVideoAdHandler.h"
#include "engine/Event.h"

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

class IAdNetwork;

// The framework's advertisement manager: the table's interstitials and the
// shop's rewarded video, on the ad network the platform provides
// (IAdNetwork), reported as events. Without a network, no ad is ever ready.
// Start-up initialises it with the ids; the network starts once the privacy
// step has told the player's consent, once a run. Reached as Orvane::ads().
class AdManager final : public IAdManager, public OrvaneManager<AdConfiguration> {
public:
    static constexpr std::string_view NoNetworkLog =
        "Ads: no ad network on this platform; no ad will be shown";
    static constexpr std::string_view NotStartedLog =
        "Ads: the ad network has not started; nothing is shown";

    explicit AdManager(engine::Context& context);
    ~AdManager() override;
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // The run's manager, made now if it is not there yet.
    static AdManager& ProvideTo(engine::Context& context);

    void Init(const AdConfiguration& configuration) override;
    // Starts the network; only the run's first call does.
    void InitAdNetworks();

    bool IsInterstitialAdReady() override;
    // OnInterstitialAdClosedEvent follows every show, also one that could
    // not be made.
    void ShowInterstitialAd() override;
    engine::Event<>& OnInterstitialAdClosedEvent() override { return interstitialClosed; }
    void CheckIfInterstitialNeedsReload();

    bool IsUnskippableVideoAdReady() override;
    // Ends in OnUnskippableVideoAdAborted or OnUnskippableVideoAdFinished (an
    // unrewarded close followed by a late reward ends in both, in that order).
    void ShowUnskippableVideoAd() override;

    // Platform text -> id, for each kind of ad.
    std::map<std::string, std::string> videoAdIDs;
    std::map<std::string, std::string> interstitialAdIDs;
    std::unique_ptr<IUnskippableVideoAdHandler> unskippableVideoHandler;
    std::unique_ptr<IInterstitialAdHandler> interstitialAdHandler;
    // The ids of the current platform; empty when it has none.
    std::string unskippableVideoAdID;
    std::string interstitialAdID;
    AdConfiguration configuration;

private:
    void ListenToPrivacy();
    void ListenToApp();
    void OnVideoResult(bool finished);

    engine::Context& context;
    IAdNetwork* network = nullptr;
    bool initialised = false;
    bool networksStarted = false;
    engine::Event<> interstitialClosed;
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::economy
