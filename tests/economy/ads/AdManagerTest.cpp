/*
 * Checks the advertisement manager against networks whose events the tests raise by hand. The
 * first fixture starts the manager through the shared privacy state; its tests ask for ads, raise
 * network events and compare the manager's own events, joined into one text, with the expected
 * order. Two tables cover the orders of video events and the ways a show can find nothing to play.
 * The last part puts a shop on the manager and checks that a reward arriving after the shop was
 * closed is paid once.
 */
#include "economy/ads/AdManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/Orvane.h"
#include "economy/ads/IAdNetwork.h"
#include "economy/freebonus/GotCoinsPopup.h"
#include "economy/freebonus/GotCoinsPopupService.h"
#include "economy/shop/ShopPopupNew.h"
#include "engine/AppLifecycleEvents.h"
#include "engine/Context.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "save/KelNetwork.h"
#include "shell/StandardPopup.h"
#include "shell/privacy/PrivacyHandler.h"
#include "shell/scenes/LoaderCanvas.h"

namespace paigow::economy {
namespace ad_manager_test {

// A network that does what the test says: its events are raised by hand, in
// the orders real networks raise them, and it tells what it was asked.
class ScriptedNetwork final : public IAdNetwork {
public:
    void Init(const std::string& key, AdUnits) override { appKeys.push_back(key); }
    void SetConsent(bool given) override { consent.push_back(given); }
    void OnApplicationPause(bool isPaused) override { paused = isPaused; }
    void LoadInterstitial() override { ++interstitialLoads; }
    bool IsInterstitialReady() const override { return interstitialReady; }
    // With nothing ready the failure is raised inside this call, so the manager's handler runs
    // before its own ShowInterstitialAd has returned.
    void ShowInterstitial() override {
        ++interstitialShows;
        if (!interstitialReady) InterstitialAdShowFailedEvent.Raise({520, "nothing loaded"});
    }
    bool IsRewardedVideoAvailable() const override { return videoAvailable; }
    // Only counts. A video raises nothing by itself here, so each of its later events comes from
    // an explicit Raise in a test.
    void ShowRewardedVideo() override { ++videoShows; }

    std::vector<std::string> appKeys;
    std::vector<bool> consent;
    bool paused = false;
    // Counts requests, not loaded ads. The start already makes it 1, so the expectations below
    // begin from there.
    int interstitialLoads = 0;
    int interstitialShows = 0;
    int videoShows = 0;
    bool interstitialReady = false;
    bool videoAvailable = false;
};

// The two ids differ, so the start test, which expects the video's one as the app key, would
// notice the other being taken.
AdConfiguration DesktopIds() {
    AdConfiguration ads;
    ads.intersitialAd.desktopID = "house-interstitial";
    ads.unskippableVideoAd.desktopID = "house-video";
    return ads;
}

// The manager on a desktop run with the scripted network, started as the
// privacy step starts it. Its events are written down in the order raised.
class AdManagerTest : public ::testing::Test {
protected:
    // The flags are set before their events, so a handler that reads the shared state finds the
    // same answer the event carries. The listeners come last: told holds nothing from the start-up
    // itself.
    void SetUp() override {
        Context().Provide<IAdNetwork>(std::make_unique<ScriptedNetwork>());
        // The context owns the network and this pointer only borrows it. The cast holds because
        // the line above provided exactly this type.
        network = static_cast<ScriptedNetwork*>(Context().Find<IAdNetwork>());
        manager = &AdManager::ProvideTo(Context());
        manager->Init(DesktopIds());
        Privacy().consentPresent = true;
        Privacy().OnConsentChanged.Raise(true);
        Privacy().adNetworksInitialized = true;
        Privacy().OnInitAdNetworks.Raise();
        heard.Add(manager->OnUnskippableVideoAdOpened, [this] { told.push_back("opened"); });
        heard.Add(manager->OnUnskippableVideoAdFinished, [this] { told.push_back("finished"); });
        heard.Add(manager->OnUnskippableVideoAdAborted, [this] { told.push_back("aborted"); });
        heard.Add(manager->OnInterstitialAdClosedEvent(), [this] { told.push_back("closed"); });
    }

    engine::Context& Context() { return driver.GetContext(); }
    shell::PrivacyHandler::Shared& Privacy() { return Context().Shared<shell::PrivacyHandler>(); }
    // Joins with single spaces and none at the ends: "opened" and "finished" give "opened
    // finished", and no events give an empty text.
    std::string Told() const {
        std::string all;
        for (const std::string& event : told) all += (all.empty() ? "" : " ") + event;
        return all;
    }

    engine::HeadlessDriver driver;
    ScriptedNetwork* network = nullptr;
    AdManager* manager = nullptr;
    std::vector<std::string> told;
    // Declared last and so destroyed first, while told and the driver, which the handlers and
    // events need, still exist.
    engine::SubscriptionSet heard;
};

TEST_F(AdManagerTest, StartsTheNetworkOnceWithTheConsentAndIsTheFrameworksManager) {
    EXPECT_EQ(Orvane(Context()).ads(), manager);
    EXPECT_EQ(network->appKeys, std::vector<std::string>{"house-video"});
    EXPECT_EQ(network->consent, std::vector<bool>{true});
    // The interstitial is asked for as soon as the network is up.
    EXPECT_EQ(network->interstitialLoads, 1);

    // A changed consent still reaches the running network, while neither a second privacy event
    // nor a direct call starts it again or asks for another load.
    Privacy().OnConsentChanged.Raise(false);
    Privacy().OnInitAdNetworks.Raise();
    manager->InitAdNetworks();
    EXPECT_EQ(network->appKeys.size(), 1u);
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(network->consent, (std::vector<bool>{true, false}));
    EXPECT_EQ(network->interstitialLoads, 1);
}

// Both flags are set and no event is raised, so the manager has to read the shared state itself. A
// refused consent is passed on as false, not left out: the list has one entry.
TEST(AdManagerStart, APrivacyStepDoneBeforeTheManagerStillStartsTheNetwork) {
    engine::HeadlessDriver driver;
    engine::Context& context = driver.GetContext();
    auto& privacy = context.Shared<shell::PrivacyHandler>();
    privacy.consentPresent = false;
    privacy.adNetworksInitialized = true;
    auto& network = static_cast<ScriptedNetwork&>(
        context.Provide<IAdNetwork>(std::make_unique<ScriptedNetwork>()));
    // Start-up finds the manager only after the consent was told.
    AdManager::ProvideTo(context).Init(DesktopIds());
    EXPECT_EQ(network.appKeys.size(), 1u);
    EXPECT_EQ(network.consent, std::vector<bool>{false});
}

// Focus and pause are queued, so a Step comes before each check. Losing the focus is enough to
// pause the network, and so is a pause while the app has its focus back.
TEST_F(AdManagerTest, TheAppAwayPausesTheNetwork) {
    driver.GetApp().QueueFocus(false);
    driver.Step();
    EXPECT_TRUE(network->paused);
    driver.GetApp().QueueFocus(true);
    driver.Step();
    EXPECT_FALSE(network->paused);
    driver.GetApp().QueuePause(true);
    driver.Step();
    EXPECT_TRUE(network->paused);
}

// What the network raises after the shop asks for a video, and what the
// manager tells the shop, which pays on "finished".
enum class Net { Show, Opened, Started, Ended, Rewarded, Closed, ShowFailed };

struct OrderCase {
    const char* name;
    std::vector<Net> script;
    const char* told;
};

class VideoEventOrder : public AdManagerTest, public ::testing::WithParamInterface<OrderCase> {
protected:
    // Show alone goes through the manager. The other steps are raised on the network directly,
    // which lets a script hold a reward that no show asked for.
    void Play(Net step) {
        switch (step) {
            case Net::Show:
                manager->ShowUnskippableVideoAd();
                break;
            case Net::Opened:
                network->RewardedVideoAdOpenedEvent.Raise();
                break;
            case Net::Started:
                network->RewardedVideoAdStartedEvent.Raise();
                break;
            case Net::Ended:
                network->RewardedVideoAdEndedEvent.Raise();
                break;
            case Net::Rewarded:
                network->RewardedVideoAdRewardedEvent.Raise();
                break;
            case Net::Closed:
                network->RewardedVideoAdClosedEvent.Raise();
                break;
            case Net::ShowFailed:
                network->RewardedVideoAdShowFailedEvent.Raise({520, "nothing loaded"});
                break;
        }
    }
};

TEST_P(VideoEventOrder, PaysAtMostOnceAShowAndNeverWithoutOne) {
    // The network's own videoAvailable stays false, so this event alone has to be enough for the
    // manager to let a Show through.
    network->RewardedVideoAvailabilityChangedEvent.Raise(true);
    for (Net step : GetParam().script) Play(step);
    EXPECT_EQ(Told(), GetParam().told);
}

using enum Net;
// "opened" follows Started, not Opened: the rows without Started lack it. A close before the
// reward gives "aborted", yet a late reward still gives one "finished"; a close after the reward
// adds nothing. In the last row the first show is paid and closes silently, then the second is
// aborted by its close and paid by its late reward. A failed show leaves no such claim, so the
// stray reward after it is ignored.
INSTANTIATE_TEST_SUITE_P(
    Orders, VideoEventOrder,
    ::testing::Values(
        OrderCase{"OpenedStartedRewardedClosed",
                  {Show, Opened, Started, Ended, Rewarded, Closed},
                  "opened finished"},
        OrderCase{"ClosedThenRewarded", {Show, Opened, Started, Closed, Rewarded},
                  "opened aborted finished"},
        OrderCase{"ShowFailed", {Show, ShowFailed}, "aborted"},
        OrderCase{"ShowFailedThenAStrayReward", {Show, ShowFailed, Rewarded, Closed}, "aborted"},
        OrderCase{"RewardedTwice", {Show, Opened, Started, Rewarded, Rewarded, Closed, Rewarded},
                  "opened finished"},
        OrderCase{"ClosedTwiceThenRewardedTwice",
                  {Show, Opened, Started, Closed, Closed, Rewarded, Rewarded},
                  "opened aborted finished"},
        OrderCase{"AStrayRewardWithNothingShown", {Rewarded, Closed, Opened, Rewarded}, ""},
        OrderCase{"ARewardAfterAPaidShow", {Show, Opened, Rewarded, Closed, Rewarded, Closed},
                  "finished"},
        OrderCase{"EachShowPaysItsOwn",
                  {Show, Opened, Rewarded, Closed, Show, Opened, Closed, Rewarded},
                  "finished aborted finished"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(AdManagerTest, AnInterstitialThatCannotBeShownCountsAsClosedAndIsLoadedAgain) {
    network->interstitialReady = false;
    // The failure comes back within this call, so the close and the second load are already there
    // when it returns.
    manager->ShowInterstitialAd();
    EXPECT_EQ(network->interstitialShows, 1);
    EXPECT_EQ(Told(), "closed");
    EXPECT_EQ(network->interstitialLoads, 2);

    // Shown and closed: one close, and the next is loaded at once.
    told.clear();
    network->interstitialReady = true;
    // No loaded event was raised before this, so the answer has to come from the network's own
    // flag.
    ASSERT_TRUE(manager->IsInterstitialAdReady());
    manager->ShowInterstitialAd();
    network->InterstitialAdOpenedEvent.Raise();
    network->InterstitialAdShowSucceededEvent.Raise();
    network->InterstitialAdClosedEvent.Raise();
    // This close belongs to no open show and must add neither a second "closed" nor a fourth load.
    network->InterstitialAdClosedEvent.Raise();
    EXPECT_EQ(Told(), "closed");
    EXPECT_EQ(network->interstitialLoads, 3);
}

TEST_F(AdManagerTest, ALoadThatFoundNoAdIsTriedAgainAtTheNextAsk) {
    network->InterstitialAdLoadFailedEvent.Raise({509, "No ads to show"});
    EXPECT_TRUE(driver.LogContains("InterstitialLoadFailedEvent, code: 509, description : No ads"));
    // More than a query: after a failed load it starts a new one, taking the count from 1 to 2,
    // and still answers false.
    EXPECT_FALSE(manager->IsInterstitialAdReady());
    EXPECT_EQ(network->interstitialLoads, 2);
    // Still loading: asking again does not pile up loads.
    EXPECT_FALSE(manager->IsInterstitialAdReady());
    EXPECT_EQ(network->interstitialLoads, 2);
}

// Whatever is missing, a show ends in an event, so the table gets its music
// back and the shop takes its loader away.
struct MissingCase {
    const char* name;
    // False marks what a row leaves out: the network, the ids or the start. Each row leaves out
    // exactly one.
    bool network;
    bool ids;
    bool started;
};

// Built on a plain context, because the SetUp of AdManagerTest would already supply all three
// things a row may lack.
class NothingToShow : public ::testing::TestWithParam<MissingCase> {};

TEST_P(NothingToShow, EveryShowStillEnds) {
    engine::HeadlessDriver driver;
    engine::Context& context = driver.GetContext();
    if (GetParam().network) context.Provide<IAdNetwork>(std::make_unique<ScriptedNetwork>());
    AdManager& manager = AdManager::ProvideTo(context);
    manager.Init(GetParam().ids ? DesktopIds() : AdConfiguration{});
    if (GetParam().started) manager.InitAdNetworks();
    int closed = 0;
    int aborted = 0;
    engine::SubscriptionSet heard;
    heard.Add(manager.OnInterstitialAdClosedEvent(), [&] { ++closed; });
    heard.Add(manager.OnUnskippableVideoAdAborted, [&] { ++aborted; });

    EXPECT_FALSE(manager.IsInterstitialAdReady());
    EXPECT_FALSE(manager.IsUnskippableVideoAdReady());
    manager.ShowInterstitialAd();
    // The scripted network answers a video request with no event, so the one "aborted" has to come
    // from the manager itself.
    manager.ShowUnskippableVideoAd();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(aborted, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingToShow,
                         ::testing::Values(MissingCase{"NoNetwork", false, true, true},
                                           MissingCase{"NoIds", true, false, true},
                                           MissingCase{"NotStarted", true, true, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace ad_manager_test

namespace rewarded_video_shop_test {

constexpr double Balance = 1000;

// A network whose video events the test raises, late ones included.
class LateNetwork final : public IAdNetwork {
public:
    void Init(const std::string&, AdUnits) override {}
    void SetConsent(bool) override {}
    void OnApplicationPause(bool) override {}
    void LoadInterstitial() override {}
    bool IsInterstitialReady() const override { return false; }
    void ShowInterstitial() override {}
    bool IsRewardedVideoAvailable() const override { return true; }
    // Both events are raised before this returns. The close and the reward are left to the test,
    // which chooses their order.
    void ShowRewardedVideo() override {
        RewardedVideoAdOpenedEvent.Raise();
        RewardedVideoAdStartedEvent.Raise();
    }
};

// The shop of the lobby, online, with the advertisement manager on that
// network; a second shop stands for the one another screen has.
class RewardedVideoShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Context& context = driver.GetContext();
        shell::StandardPopup::ProvideTo(context);
        GotCoinsPopupService::ProvideTo(context);
        context.Shared<save::KelNetwork>().InternetReachable = true;
        context.Service<save::GlobalsAccessor>().SetMoney(Balance);
        network = &static_cast<LateNetwork&>(
            context.Provide<IAdNetwork>(std::make_unique<LateNetwork>()));
        AdConfiguration ids;
        ids.intersitialAd.desktopID = "house-interstitial";
        ids.unskippableVideoAd.desktopID = "house-video";
        AdManager& ads = AdManager::ProvideTo(context);
        ads.Init(ids);
        ads.InitAdNetworks();
        network->RewardedVideoAvailabilityChangedEvent.Raise(true);

        engine::Scene& persistent = driver.Scenes().PersistentScene();
        shell::LoaderCanvas::Build(persistent.CreateRoot("LoaderCanvas"));
        engine::Node& others = persistent.CreateRoot("OtherScreen");
        others.SetSize(1950, 900);
        otherShop = &ShopPopupNew::Build(others);
        engine::Node& popups = persistent.CreateRoot("ShopPopups");
        popups.SetSize(1950, 900);
        // Both canvases hold a shop with the same node names, so the other shop is hidden and this
        // canvas gets its own order before buttons are tapped by name.
        popups.SetSortOrder(1);
        driver.Step();
        // The other screen's shop was open once, and heard the manager then.
        otherShop->Show();
        driver.Step(30);
        otherShop->Hide();
        shop = &ShopPopupNew::Build(popups);
        driver.Step();
        shop->OnLobbyShopButtonPressed();
        driver.Step(30);
    }

    double Money() { return driver.GetContext().Service<save::GlobalsAccessor>().Money(); }

    engine::HeadlessDriver driver;
    LateNetwork* network = nullptr;
    ShopPopupNew* shop = nullptr;
    ShopPopupNew* otherShop = nullptr;
};

// Two shops have heard the manager and the network repeats its reward, so paying per listener or
// per event would show as more than one WatchAdChips on top of the 1000.
TEST_F(RewardedVideoShopTest, ARewardAfterTheShopClosedIsPaidOnce) {
    driver.Tap(ShopPopupNew::WatchVideoButtonName);
    // Closed before the network's reward came: nothing yet.
    network->RewardedVideoAdClosedEvent.Raise();
    // The close is told as an abort, and an abort pays nothing.
    EXPECT_DOUBLE_EQ(Money(), Balance);
    driver.Tap(ShopPopupNew::CloseButtonName);
    driver.Step(30);
    ASSERT_FALSE(driver.IsVisible(ShopPopupNew::NodeName));

    network->RewardedVideoAdRewardedEvent.Raise();
    network->RewardedVideoAdRewardedEvent.Raise();
    driver.Step(30);
    EXPECT_DOUBLE_EQ(Money(), Balance + ShopPopupNew::WatchAdChips);
    EXPECT_TRUE(driver.IsVisible(GotCoinsPopup::DialogName));
}

}  // namespace rewarded_video_shop_test
}  // namespace paigow::economy
