#pragma once

#include <string_view>

#include "economy/AdConfiguration.h"
#include "economy/AnalyticsConfiguration.h"
#include "economy/PurchaseConfiguration.h"
#include "engine/Behaviour.h"
#include "shell/framework/LeaderboardConfiguration.h"
#include "shell/framework/PlatformStringConfiguration.h"

namespace paigow::economy {

// The framework's start-up object: made once at start-up with the game's
// set-up, it starts the managers of the features that are switched on, once
// a run. A second configuration object, or a second Init, changes nothing.
class OrvaneConfiguration : public engine::Behaviour {
public:
    static constexpr std::string_view AwakeLog = "Orvane awake";
    static constexpr std::string_view InitLog = "Orvane init";
    // The Amazon game services' object, which only Fire OS keeps.
    static constexpr std::string_view AmazonGameCircleManagerName = "AmazonGameCircleManager";

    struct Shared {
        bool isInitialised = false;
        bool startedWithoutInternetConnection = false;
    };

    struct Settings {
        bool IAP = false;
        // The cloud save runs on its own; the switch is kept with the others.
        bool CloudSave = false;
        bool Achievements = false;
        bool Leaderboards = false;
        bool Ads = false;
        bool Sharing = false;
        bool Notifications = false;
        bool Analytics = false;
        bool isAmazon = false;

        shell::PlatformStringConfiguration platformStringConfiguration;
        PurchaseConfiguration purchaseConfiguration;
        shell::LeaderboardConfiguration leaderboardConfiguration;
        AdConfiguration adConfiguration;
        AnalyticsConfiguration analyticsConfiguration;
    };

    explicit OrvaneConfiguration(Settings settings);

    // Starts the switched-on managers; only the run's first call does.
    void Init();

    const Settings& settings() const { return setup; }

protected:
    void Awake() override;

private:
    void RemoveAmazonGameServices();
    void StartAds();
    void StartAnalytics();
    // Makes a helper object named by the set-up, kept across scene changes.
    engine::Node* MakeHelperObject(const std::string& name);
    void LogMissingManager(std::string_view feature);

    Settings setup;
};

}  // namespace paigow::economy
