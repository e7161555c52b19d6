/*
 * Checks the start-up object of the game: adding OrvaneConfiguration to a persistent node starts
 * the features its settings switch on, in a fixed order and once per context. This happens within
 * the adding call, so services and fake managers have to be provided before it. The tests then
 * read order and counts from the game's log. State shared through the context remembers the start,
 * which is why a later configuration object changes nothing.
 */
#include "economy/OrvaneConfiguration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "economy/AnalyticsSink.h"
#include "economy/Orvane.h"
#include "economy/OrvaneManager.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/RecordingAnalyticsSink.h"
#include "save/IKelNetwork.h"
#include "shell/framework/CurrentPlatform.h"
#include "shell/framework/PlatformStringManager.h"

namespace paigow::economy {
namespace orvane_configuration_test {

using Settings = OrvaneConfiguration::Settings;

// A manager of a later feature: it writes its start to the game's log, so
// the order of the start-up can be read there.
template <typename Configuration>
class LoggingManager final : public OrvaneManager<Configuration> {
public:
    LoggingManager(const engine::Log& gameLog, std::string startLine)
        : log(gameLog), line(std::move(startLine)) {}
    void Init(const Configuration& configuration) override {
        ++starts;
        log.Info(line);
        // Compiled for the ad configuration alone. With a plain if, the body would also have to
        // compile for PurchaseConfiguration, which would then need a facebookAdsHelperGO member.
        if constexpr (std::is_same_v<Configuration, AdConfiguration>) {
            const engine::Node* helper = configuration.facebookAdsHelperGO.Get();
            // The name is copied during Init because the question is whether the helper existed at
            // that moment. A missing helper leaves an empty text, and the comparison in the test
            // then fails.
            helperName = helper != nullptr ? helper->Name() : "";
        }
    }
    int starts = 0;
    std::string helperName;

private:
    // Kept as a reference, so the log must outlive the manager. Here it comes from the same
    // context that the manager is provided to.
    const engine::Log& log;
    std::string line;
};

// The answer is fixed for the life of the object; a test changes the internet state by providing
// another one.
class FixedNetwork final : public save::IKelNetwork {
public:
    explicit FixedNetwork(bool isReachable) : reachable(isReachable) {}
    bool InternetReachable() const override { return reachable; }

private:
    bool reachable;
};

// Switches on all eight features. The store text differs for each platform, so the text read back
// shows which platform was chosen. isAmazon is left at its default, which gives the desktop.
Settings Everything() {
    Settings settings;
    settings.IAP = settings.CloudSave = settings.Achievements = settings.Leaderboards = true;
    settings.Ads = settings.Sharing = settings.Notifications = settings.Analytics = true;
    settings.platformStringConfiguration.stringData = {{.id = "store",
                                                        .stringIOS = "App Store",
                                                        .stringAndroid = "Google Play",
                                                        .stringFireOS = "Amazon Appstore",
                                                        .stringDesktop = "Desktop Store"}};
    settings.adConfiguration.facebookAdsHelper = "FBAdsHelper";
    return settings;
}

// A run of the desktop game: the start-up object goes among the persistent
// nodes, as the desktop puts it there.
class OrvaneConfigurationTest : public ::testing::Test {
protected:
    // Everything is provided before a test can call Create, since that call already starts the
    // managers. The driver is declared ahead of the two pointers and is fully built when this body
    // runs.
    OrvaneConfigurationTest() {
        context().Provide<AnalyticsSink>(std::make_unique<platform::RecordingAnalyticsSink>());
        purchases = &Install<PurchaseConfiguration>("purchase manager started");
        ads = &Install<AdConfiguration>("ad manager started");
    }

    // Provides the manager under its base type, by which the start-up finds it, and returns the
    // concrete object so that tests can read its counts. The reference is taken before the move,
    // and the context owns the manager afterwards.
    template <typename Configuration>
    LoggingManager<Configuration>& Install(std::string startLine) {
        auto manager = std::make_unique<LoggingManager<Configuration>>(context().GetLog(),
                                                                       std::move(startLine));
        auto& installed = *manager;
        context().Provide<OrvaneManager<Configuration>>(std::move(manager));
        return installed;
    }

    engine::Context& context() { return driver.GetContext(); }
    // The state belongs to the context and not to one configuration object, so several objects in
    // a run share it.
    OrvaneConfiguration::Shared& state() { return context().Shared<OrvaneConfiguration>(); }
    OrvaneConfiguration& Create(Settings settings) {
        return driver.Scenes()
            .PersistentScene()
            .CreateRoot("Orvane")
            .AddBehaviour<OrvaneConfiguration>(std::move(settings));
    }
    // Compares whole lines, unlike LogIndex, which accepts a line that begins with the text.
    int LogCount(std::string_view text) const {
        return static_cast<int>(
            std::count_if(driver.LogLines().begin(), driver.LogLines().end(),
                          [text](const auto& line) { return line.text == text; }));
    }
    // Where the first line that starts with the text is; -1 when none does.
    long LogIndex(std::string_view start) const {
        const auto& lines = driver.LogLines();
        auto it = std::find_if(lines.begin(), lines.end(),
                               [start](const auto& line) { return line.text.starts_with(start); });
        return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
    }

    engine::HeadlessDriver driver;
    LoggingManager<PurchaseConfiguration>* purchases = nullptr;
    LoggingManager<AdConfiguration>* ads = nullptr;
};

TEST_F(OrvaneConfigurationTest, StartsTheSwitchedOnManagersInTheirOrder) {
    Create(Everything());

    EXPECT_TRUE(state().isInitialised);
    const long awake = LogIndex("Orvane awake");
    const long init = LogIndex("Orvane init");
    const long purchase = LogIndex("purchase manager started");
    const long leaderboards = LogIndex("Leaderboards:");
    const long advertisements = LogIndex("ad manager started");
    const long analytics = LogIndex("Init Firebase");
    // A missing line has the index -1. With the first line fixed at 0 and each later one required
    // to be larger, the chain proves that every line was written as well as the order.
    EXPECT_EQ(awake, 0);
    EXPECT_LT(awake, init);
    EXPECT_LT(init, purchase);
    EXPECT_LT(purchase, leaderboards);
    EXPECT_LT(leaderboards, advertisements);
    EXPECT_LT(advertisements, analytics);
    // The ad manager is started with the helper already made for it.
    EXPECT_EQ(ads->helperName, "FBAdsHelper");
    EXPECT_EQ(Orvane(context()).platformString().GetString("store"), "Desktop Store");
}

TEST_F(OrvaneConfigurationTest, ASecondInitOrConfigurationObjectChangesNothing) {
    OrvaneConfiguration& first = Create(Everything());
    Settings other = Everything();
    // Both changes would show if the second settings took hold: isAmazon would turn the platform
    // into FireOS, and the store text would no longer read "Desktop Store".
    other.isAmazon = true;
    other.platformStringConfiguration.stringData[0].stringDesktop = "Another Store";
    Create(other);
    // Covers the other way to start twice: a direct Init on the object that has already started.
    first.Init();

    // Each of the two objects logs that it is awake, but the start itself runs for the first one
    // alone, so the init line and the manager starts stay at one.
    EXPECT_EQ(LogCount("Orvane awake"), 2);
    EXPECT_EQ(LogCount("Orvane init"), 1);
    EXPECT_EQ(LogCount("Init Firebase"), 1);
    EXPECT_EQ(purchases->starts, 1);
    EXPECT_EQ(ads->starts, 1);
    EXPECT_EQ(context().Service<shell::CurrentPlatform>().platform(),
              shell::CurrentPlatform::DESKTOP);
    EXPECT_EQ(Orvane(context()).platformString().GetString("store"), "Desktop Store");
}

TEST_F(OrvaneConfigurationTest, SwitchedOffFeaturesAreNotStarted) {
    // Default settings leave the features off. The text table is filled in to show that it needs
    // no switch.
    Settings settings;
    settings.platformStringConfiguration = Everything().platformStringConfiguration;
    Create(settings);

    EXPECT_EQ(LogCount("Orvane init"), 1);
    EXPECT_EQ(purchases->starts, 0);
    EXPECT_EQ(ads->starts, 0);
    EXPECT_EQ(LogIndex("Leaderboards:"), -1);
    EXPECT_EQ(LogIndex("Init Firebase"), -1);
    EXPECT_EQ(driver.Find("FBAdsHelper"), nullptr);
    // The per-platform texts are always there.
    EXPECT_EQ(Orvane(context()).platformString().GetString("store"), "Desktop Store");
}

TEST(OrvaneConfigurationWithoutManagers, ASwitchedOnFeatureWithoutItsManagerIsOneLine) {
    engine::HeadlessDriver driver;
    Settings settings;
    settings.IAP = settings.Ads = true;
    driver.Scenes().PersistentScene().CreateRoot("Orvane").AddBehaviour<OrvaneConfiguration>(
        settings);

    // Keeps the warnings and skips the ordinary start-up lines. Comparing the full list also
    // catches a repeated warning or one for a feature that is switched off.
    std::vector<std::string> warnings;
    for (const auto& line : driver.LogLines())
        if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "Orvane: IAP is switched on, but there is no manager to start",
                            "Orvane: Ads is switched on, but there is no manager to "
                            "start"}));
}

// The platform field is the name the platform service must report, and gameServicesKept tells
// whether the node is still there after start-up.
struct AmazonCase {
    const char* name;
    bool isAmazon;
    const char* platform;
    bool gameServicesKept;
};

class OrvaneAmazonGameServices : public ::testing::TestWithParam<AmazonCase> {};

TEST_P(OrvaneAmazonGameServices, StayOnlyOnFireOS) {
    engine::HeadlessDriver driver;
    driver.RegisterScene("Start", [](engine::Scene& scene) {
        scene.CreateRoot("Start");
        // The node is created under the class constant but looked up below by its literal text, so
        // changing the constant alone fails the AmazonBuild case.
        scene.CreateRoot(std::string(OrvaneConfiguration::AmazonGameCircleManagerName));
    });
    // The scene is loaded before the configuration is added, so that the node is already there
    // when the start-up runs.
    driver.LoadScene("Start");
    Settings settings;
    settings.isAmazon = GetParam().isAmazon;
    driver.Scenes().PersistentScene().CreateRoot("Orvane").AddBehaviour<OrvaneConfiguration>(
        settings);
    // Gives a removal requested during start-up the chance to take effect before the node is
    // looked up.
    driver.Step();

    EXPECT_EQ(driver.GetContext().Service<shell::CurrentPlatform>().platform(),
              GetParam().platform);
    EXPECT_EQ(driver.Find("AmazonGameCircleManager") != nullptr, GetParam().gameServicesKept);
}

// Both cases run on the same headless driver, so the switch alone makes the difference: without it
// the platform is Desktop and the node goes, with it the platform is FireOS and the node stays.
INSTANTIATE_TEST_SUITE_P(Builds, OrvaneAmazonGameServices,
                         ::testing::Values(AmazonCase{"Desktop", false, "Desktop", false},
                                           AmazonCase{"AmazonBuild", true, "FireOS", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct InternetCase {
    const char* name;
    // none: no watch on the internet at start-up.
    std::optional<bool> reachable;
    bool startedWithoutInternet;
};

class OrvaneStartWithoutInternet : public ::testing::TestWithParam<InternetCase> {};

TEST_P(OrvaneStartWithoutInternet, IsTheInternetStateAtStartUp) {
    engine::HeadlessDriver driver;
    // An empty optional provides no network service at all, which is a different case from a
    // service that answers false.
    if (GetParam().reachable)
        driver.GetContext().Provide<save::IKelNetwork>(
            std::make_unique<FixedNetwork>(*GetParam().reachable));
    auto& persistent = driver.Scenes().PersistentScene();
    persistent.CreateRoot("Orvane").AddBehaviour<OrvaneConfiguration>(Settings{});
    auto& state = driver.GetContext().Shared<OrvaneConfiguration>();
    EXPECT_EQ(state.startedWithoutInternetConnection, GetParam().startedWithoutInternet);

    // A later configuration object, with the internet back, changes nothing.
    driver.GetContext().Provide<save::IKelNetwork>(std::make_unique<FixedNetwork>(true));
    // The flag keeps the value from the first start. In the Offline and NoWatch cases it stays
    // true although the new network is reachable; reading the network again would turn it to
    // false.
    persistent.CreateRoot("Orvane2").AddBehaviour<OrvaneConfiguration>(Settings{});
    EXPECT_EQ(state.startedWithoutInternetConnection, GetParam().startedWithoutInternet);
}

// A missing watch counts as no internet: NoWatch expects true just as Offline does, and Online
// alone expects false.
INSTANTIATE_TEST_SUITE_P(States, OrvaneStartWithoutInternet,
                         ::testing::Values(InternetCase{"Online", true, false},
                                           InternetCase{"Offline", false, true},
                                           InternetCase{"NoWatch", std::nullopt, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace orvane_configuration_test
}  // namespace paigow::economy
