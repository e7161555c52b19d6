/*
 * Passes the game's ad requests to an interstitial handler and a video handler, and turns their
 * callbacks into the events the game listens to. Both begin as debug handlers that are never
 * ready; Init replaces them when the context holds an ad network. Starting takes two steps: Init
 * stores the ids and subscribes, then the privacy handler's signal leads to InitAdNetworks, which
 * hands the ids to the handlers. A show asked before that, or without an id, is answered at once
 * with its closing or aborted event, so the caller is not left waiting.
 */
#include "economy/ads/AdManager.h"

#include <utility>

#include "economy/ads/IAdNetwork.h"
#include "economy/ads/InterstitialAdHandlerDebug.h"
#include "economy/ads/InterstitialAdHandlerSupersonic.h"
#include "economy/ads/UnskippableVideoAdHandlerDebug.h"
#include "economy/ads/UnskippableVideoAdHandlerSupersonic.h"
#include "engine/AppLifecycleEvents.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "shell/framework/CurrentPlatform.h"
#include "shell/privacy/PrivacyHandler.h"

namespace paigow::economy {

namespace {

// All five platforms get an entry; one without an id maps to empty text.
std::map<std::string, std::string> IDsPerPlatform(const AdConfigurationData& ids) {
    using shell::CurrentPlatform;
    std::map<std::string, std::string> byPlatform;
    // emplace can build the std::string key from a string_view, a conversion that is not implicit.
    for (std::string_view platform : {CurrentPlatform::IOS, CurrentPlatform::ANDROID,
                                      CurrentPlatform::FIREOS, CurrentPlatform::EDITOR,
                                      CurrentPlatform::DESKTOP})
        byPlatform.emplace(platform, ids.IDFor(platform).value_or(""));
    return byPlatform;
}

}  // namespace

// The debug handlers keep both pointers non-null, so the ad calls work before Init as well.
AdManager::AdManager(engine::Context& appContext)
    : unskippableVideoHandler(std::make_unique<UnskippableVideoAdHandlerDebug>()),
      interstitialAdHandler(std::make_unique<InterstitialAdHandlerDebug>()),
      context(appContext) {
    context.ProvideReference<IAdManager>(*this);
    context.ProvideReference<OrvaneManager<AdConfiguration>>(*this);
}

// An entry is removed only while it still leads to this manager; one that another object has
// provided since stays.
AdManager::~AdManager() {
    if (context.Find<IAdManager>() == this) context.Remove<IAdManager>();
    if (context.Find<OrvaneManager<AdConfiguration>>() == this)
        context.Remove<OrvaneManager<AdConfiguration>>();
}

AdManager& AdManager::ProvideTo(engine::Context& context) {
    return context.Service<AdManager>();
}

void AdManager::Init(const AdConfiguration& adConfiguration) {
    if (initialised) return;
    // Set before the rest because ListenToPrivacy may call InitAdNetworks within this very call,
    // and that returns early while the flag is false.
    initialised = true;
    configuration = adConfiguration;
    network = context.Find<IAdNetwork>();
    if (network != nullptr) {
        // The video handler first: it hears the network's availability before
        // the manager passes it on to the shop, which then asks it.
        unskippableVideoHandler =
            std::make_unique<UnskippableVideoAdHandlerSupersonic>(context, *network);
        interstitialAdHandler = std::make_unique<InterstitialAdHandlerSupersonic>(context, *network);
        subscriptions.Add(network->RewardedVideoAvailabilityChangedEvent,
                          [this](bool available) { OnVideoAvailabilityChanged.Raise(available); });
        // The game's opened event follows the network's started event, not its opened one.
        subscriptions.Add(network->RewardedVideoAdStartedEvent,
                          [this] { OnUnskippableVideoAdOpened.Raise(); });
    } else {
        context.GetLog().Warning(NoNetworkLog);
    }
    // The ids must be in place before ListenToPrivacy, which can start the handlers with them at
    // once.
    videoAdIDs = IDsPerPlatform(configuration.unskippableVideoAd);
    interstitialAdIDs = IDsPerPlatform(configuration.intersitialAd);
    unskippableVideoAdID = configuration.UnskippableVideoAdID(context).value_or("");
    interstitialAdID = configuration.InterstitialAdID(context).value_or("");
    ListenToApp();
    ListenToPrivacy();
}

void AdManager::ListenToPrivacy() {
    auto& privacy = context.Shared<shell::PrivacyHandler>();
    subscriptions.Add(privacy.OnConsentChanged, [this](bool consent) {
        if (network != nullptr) network->SetConsent(consent);
    });
    subscriptions.Add(privacy.OnInitAdNetworks, [this] { InitAdNetworks(); });
    // The privacy step may have told the consent before the manager was there.
    if (privacy.consentPresent && network != nullptr) network->SetConsent(*privacy.consentPresent);
    // When the privacy step is already over, its event may not come again, so the start is made
    // here, after a known consent has been passed on.
    if (privacy.adNetworksInitialized) InitAdNetworks();
}

void AdManager::ListenToApp() {
    auto* app = context.Find<engine::AppLifecycleEvents>();
    if (app == nullptr || network == nullptr) return;
    // A player who is not looking is not watching: the ad waits for the
    // focus to come back, as it waits while the app is in the background.
    const auto tell = [this, app](bool) {
        // The event's own value is ignored and both states are read anew: if the focus returns
        // while the app is still paused, the network stays paused.
        network->OnApplicationPause(!app->HasFocus() || app->IsPaused());
    };
    subscriptions.Add(app->ApplicationFocusEvent, tell);
    subscriptions.Add(app->ApplicationPauseEvent, tell);
    // The subscriptions tell only of later changes, so an app already in the background is
    // reported now.
    if (!app->HasFocus() || app->IsPaused()) network->OnApplicationPause(true);
}

void AdManager::InitAdNetworks() {
    // A call before Init leaves networksStarted false, so a later call can still start the
    // handlers.
    if (!initialised || networksStarted) return;
    networksStarted = true;
    // The video handler goes first: given an id, its Init starts the network for both kinds of ad,
    // while the interstitial handler's Init asks for a load right away.
    unskippableVideoHandler->Init(unskippableVideoAdID);
    interstitialAdHandler->Init(interstitialAdID);
}

bool AdManager::IsInterstitialAdReady() {
    if (interstitialAdID.empty()) return false;
    // This is more than a query: the network's handler may begin a new load here after a failed
    // one.
    return interstitialAdHandler->IsReady();
}

void AdManager::ShowInterstitialAd() {
    if (interstitialAdID.empty() || !networksStarted) {
        context.GetLog().Warning(interstitialAdID.empty()
                                     ? std::string(AdConfiguration::InterstitialMissingLog)
                                     : std::string(NotStartedLog));
        // Raised before this method returns, so a listener has to subscribe before it asks for the
        // show.
        interstitialClosed.Raise();
        return;
    }
    interstitialAdHandler->ShowAd([this] { interstitialClosed.Raise(); });
}

void AdManager::CheckIfInterstitialNeedsReload() {
    if (interstitialAdID.empty()) return;
    interstitialAdHandler->CheckIfInterstitialNeedsReload();
}

bool AdManager::IsUnskippableVideoAdReady() {
    if (unskippableVideoAdID.empty()) return false;
    return unskippableVideoHandler->IsReady();
}

void AdManager::ShowUnskippableVideoAd() {
    if (unskippableVideoAdID.empty() || !networksStarted) {
        context.GetLog().Warning(unskippableVideoAdID.empty()
                                     ? std::string(AdConfiguration::UnskippableVideoMissingLog)
                                     : std::string(NotStartedLog));
        OnUnskippableVideoAdAborted.Raise();
        return;
    }
    unskippableVideoHandler->ShowAd([this](bool finished) { OnVideoResult(finished); });
}

// With the debug handler this runs inside ShowAd, always with false.
void AdManager::OnVideoResult(bool finished) {
    if (finished)
        OnUnskippableVideoAdFinished.Raise();
    else
        OnUnskippableVideoAdAborted.Raise();
}

}  // namespace paigow::economy
