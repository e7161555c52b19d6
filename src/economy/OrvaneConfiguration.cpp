/*
 * Starts the framework's features once per run, from the settings given to the constructor. Awake
 * calls Init, which settles the platform first and then starts the features that are switched on.
 * The shared isInitialised flag guards both methods, so a second configuration object in the same
 * run starts nothing. Purchases and ads need a manager already in the context and log a warning
 * without one; the start then carries on.
 */
#include "economy/OrvaneConfiguration.h"

#include <string>
#include <utility>

#include "economy/FirebaseInitializer.h"
#include "economy/OrvaneManager.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "save/IKelNetwork.h"
#include "shell/framework/CurrentPlatform.h"
#include "shell/framework/LeaderboardManager.h"
#include "shell/framework/NotificationManager.h"
#include "shell/framework/PlatformStringManager.h"
#include "shell/framework/SharingManager.h"

namespace paigow::economy {

OrvaneConfiguration::OrvaneConfiguration(Settings settings) : setup(std::move(settings)) {}

void OrvaneConfiguration::Awake() {
    context().GetLog().Info(AwakeLog);
    // Checked here as well as in Init, so that a later Awake leaves
    // startedWithoutInternetConnection as the first one set it.
    if (shared<OrvaneConfiguration>().isInitialised) return;
    Init();
    // Without a watch on the internet, the game cannot know it is online.
    const auto* network = context().Find<save::IKelNetwork>();
    if (network == nullptr || !network->InternetReachable())
        shared<OrvaneConfiguration>().startedWithoutInternetConnection = true;
}

void OrvaneConfiguration::Init() {
    auto& state = shared<OrvaneConfiguration>();
    if (state.isInitialised) return;
    engine::Context& run = context();
    run.GetLog().Info(InitLog);
    // Set before the managers start, so a call back into Init during the start returns at once.
    state.isInitialised = true;

    auto& platform = run.Service<shell::CurrentPlatform>();
    // The Amazon switch must come before the check below and before the platform strings are set
    // up, as both use the platform it changes.
    if (setup.isAmazon) platform.SetPlatformToAmazon();
    if (!platform.Is(shell::CurrentPlatform::FIREOS)) RemoveAmazonGameServices();

    run.Service<shell::PlatformStringManager>().Init(setup.platformStringConfiguration, platform);
    if (setup.IAP) {
        if (auto* purchase = run.Find<OrvaneManager<PurchaseConfiguration>>())
            purchase->Init(setup.purchaseConfiguration);
        else
            LogMissingManager("IAP");
    }
    // Achievements is handed to the leaderboard start, so Init does not use that switch when
    // Leaderboards is off.
    if (setup.Leaderboards)
        run.Service<shell::LeaderboardManager>().Init(setup.leaderboardConfiguration,
                                                      setup.Achievements);
    if (setup.Ads) StartAds();
    if (setup.Sharing) run.Service<shell::SharingManager>().Init();
    if (setup.Notifications) run.Service<shell::NotificationManager>().Init();
    if (setup.Analytics) StartAnalytics();
}

void OrvaneConfiguration::RemoveAmazonGameServices() {
    auto* scenes = context().Find<engine::SceneManager>();
    if (scenes == nullptr) return;
    if (engine::Node* amazon = scenes->Find(AmazonGameCircleManagerName)) amazon->Destroy();
}

void OrvaneConfiguration::StartAds() {
    // A reference, not a copy: the helper's Ref is stored in setup itself, and before Init, so the
    // manager is given settings that already hold it.
    AdConfiguration& ads = setup.adConfiguration;
    if (engine::Node* helper = MakeHelperObject(ads.facebookAdsHelper))
        ads.facebookAdsHelperGO = helper->Ref();
    if (auto* manager = context().Find<OrvaneManager<AdConfiguration>>())
        manager->Init(ads);
    else
        LogMissingManager("Ads");
}

void OrvaneConfiguration::StartAnalytics() {
    const AnalyticsConfiguration& analytics = setup.analyticsConfiguration;
    if (analytics.serviceProvider == AnalyticsProvider::ServiceProvider::GameAnalytics)
        MakeHelperObject(analytics.gameAnalyticsObject);
    // Runs whichever provider is chosen; the provider only decides whether the GameAnalytics
    // object is made first.
    FirebaseInitializer::StartService(context());
}

// Returns null for an empty name or without a scene manager, so callers must test the result
// before using it.
engine::Node* OrvaneConfiguration::MakeHelperObject(const std::string& name) {
    auto* scenes = context().Find<engine::SceneManager>();
    if (name.empty() || scenes == nullptr) return nullptr;
    return &scenes->PersistentScene().CreateRoot(name);
}

void OrvaneConfiguration::LogMissingManager(std::string_view feature) {
    context().GetLog().Warning("Orvane: " + std::string(feature) +
                               " is switched on, but there is no manager to start");
}

}  // namespace paigow::economy
