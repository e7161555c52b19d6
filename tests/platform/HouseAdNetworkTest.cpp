/*
 * Runs the house ad network behind the advertisement manager in a headless app and checks the
 * order of events, the popup's countdown and closing rules, the load time and the reading of the
 * fill rate. AdDevice installs the network, starts the manager and listens to both: what the
 * network raises goes to one list, what the manager tells the game to another. Tests that show an
 * ad first call Loaded(), since an ad needs about a second to load. They then step the driver's
 * time, tap the popup's buttons and compare the lists as joined text.
 */
#include "platform/HouseAdNetwork.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "economy/ads/AdManager.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "platform/HouseAdPopup.h"
#include "shell/GameSpeed.h"

namespace paigow::platform {
namespace house_ad_network_test {

using Popup = HouseAdPopup;

economy::AdConfiguration DesktopIds() {
    economy::AdConfiguration ads;
    ads.intersitialAd.desktopID = "house-interstitial";
    ads.unskippableVideoAd.desktopID = "house-video";
    return ads;
}

// A desktop run with the house network behind the advertisement manager,
// started as the privacy step starts it. What the network raises and what
// the manager tells are written down in order.
class AdDevice {
public:
    explicit AdDevice(HouseAdNetwork::Settings settings = {}) {
        network = &HouseAdNetwork::Install(Context(), driver.Scenes(), settings);
        manager = &economy::AdManager::ProvideTo(Context());
        manager->Init(DesktopIds());
        manager->InitAdNetworks();
        // Listening starts after the networks are initialised, so anything raised during that call
        // is not recorded. The answers to the first loads come about a second later and are.
        Hear(network->InterstitialAdReadyEvent, "InterstitialReady");
        Hear(network->InterstitialAdOpenedEvent, "InterstitialOpened");
        Hear(network->InterstitialAdShowSucceededEvent, "InterstitialShowSucceeded");
        Hear(network->InterstitialAdClickedEvent, "InterstitialClicked");
        Hear(network->InterstitialAdClosedEvent, "InterstitialClosed");
        Hear(network->RewardedVideoAdOpenedEvent, "VideoOpened");
        Hear(network->RewardedVideoAdStartedEvent, "VideoStarted");
        Hear(network->RewardedVideoAdEndedEvent, "VideoEnded");
        Hear(network->RewardedVideoAdRewardedEvent, "VideoRewarded");
        Hear(network->RewardedVideoAdClosedEvent, "VideoClosed");
        // The code becomes part of the text, so an expected string such as "InterstitialLoadFailed
        // 509" checks it as well.
        heard.Add(network->InterstitialAdLoadFailedEvent, [this](const economy::IAdNetwork::Error& e) {
            raised.push_back("InterstitialLoadFailed " + std::to_string(e.code));
        });
        heard.Add(network->InterstitialAdShowFailedEvent,
                  [this](const economy::IAdNetwork::Error&) {
                      raised.push_back("InterstitialShowFailed");
                  });
        heard.Add(network->RewardedVideoAdShowFailedEvent,
                  [this](const economy::IAdNetwork::Error&) { raised.push_back("VideoShowFailed"); });
        // One event carries both changes; the flag is turned into two names so that the order
        // strings show which way it went.
        heard.Add(network->RewardedVideoAvailabilityChangedEvent, [this](bool available) {
            raised.push_back(available ? "VideoAvailable" : "VideoUnavailable");
        });
        // The manager's events have a list of their own, so the tests fix the order within each
        // list but not how the two interleave.
        heard.Add(manager->OnUnskippableVideoAdOpened, [this] { told.push_back("opened"); });
        heard.Add(manager->OnUnskippableVideoAdFinished, [this] { told.push_back("finished"); });
        heard.Add(manager->OnUnskippableVideoAdAborted, [this] { told.push_back("aborted"); });
        heard.Add(manager->OnInterstitialAdClosedEvent(), [this] { told.push_back("closed"); });
    }

    engine::Context& Context() { return driver.GetContext(); }
    bool Visible(std::string_view name) { return driver.IsVisible(name); }
    static std::string Joined(const std::vector<std::string>& events) {
        std::string all;
        for (const std::string& event : events) all += (all.empty() ? "" : " ") + event;
        return all;
    }
    // Lets the first loads answer and forgets what they raised.
    void Loaded() {
        // A load takes one second, so 1.2 s is enough for the first ones to finish. Only the
        // network's list is cleared; the manager's is kept.
        driver.StepSeconds(1.2f);
        raised.clear();
    }

    engine::HeadlessDriver driver;
    // Both pointers only refer to objects obtained through the driver's context and are not
    // deleted here.
    HouseAdNetwork* network = nullptr;
    economy::AdManager* manager = nullptr;
    std::vector<std::string> raised;
    std::vector<std::string> told;

private:
    void Hear(engine::Event<>& event, std::string name) {
        // The name is captured by value because the parameter is gone once Hear returns, while the
        // callback runs much later.
        heard.Add(event, [this, name] { raised.push_back(name); });
    }
    // Declared last and so destroyed first, while the lists its callbacks write to and the driver
    // still exist.
    engine::SubscriptionSet heard;
};

// One row of the order test: an optional change to the settings, the player's actions, and the two
// joined lists expected afterwards.
struct OrderCase {
    const char* name;
    std::function<void(HouseAdNetwork::Settings&)> setUp;
    std::function<void(AdDevice&)> play;
    const char* raised;
    const char* told;
};

class NetworkEventOrder : public ::testing::TestWithParam<OrderCase> {};

// Each ad as a player goes through it, then a while for the next one to load.
TEST_P(NetworkEventOrder, IsTheOrderOfAMediationNetwork) {
    HouseAdNetwork::Settings settings;
    // Rows that pass {} hold an empty function, and calling that would throw.
    if (GetParam().setUp) GetParam().setUp(settings);
    AdDevice device(settings);
    device.Loaded();
    GetParam().play(device);
    // Long enough for the next load to answer, which is why the expected strings end with a ready,
    // available or load-failed event.
    device.driver.StepSeconds(1.2f);
    EXPECT_EQ(AdDevice::Joined(device.raised), GetParam().raised);
    EXPECT_EQ(AdDevice::Joined(device.told), GetParam().told);
    EXPECT_FALSE(device.Visible(Popup::NodeName));
}

// Steps just past the fifteen seconds a video lasts, so the reward is earned and the close button
// closes at once instead of asking.
void WatchVideo(AdDevice& device) {
    device.manager->ShowUnskippableVideoAd();
    device.driver.StepSeconds(15.1f);
    device.driver.Tap(Popup::CloseButtonName);
}

// Showing a video uses up the loaded one: the three rows that play a video begin with
// VideoUnavailable and end with VideoAvailable once the next is loaded.
INSTANTIATE_TEST_SUITE_P(
    Ads, NetworkEventOrder,
    ::testing::Values(
        OrderCase{"InterstitialClickedAndClosed", {},
                  [](AdDevice& device) {
                      device.manager->ShowInterstitialAd();
                      device.driver.Tap(Popup::CallToActionName);
                      // An interstitial gets its close button after five seconds. The click before
                      // that neither closes the ad nor brings the button forward.
                      device.driver.StepSeconds(5.1f);
                      device.driver.Tap(Popup::CloseButtonName);
                  },
                  "InterstitialOpened InterstitialShowSucceeded InterstitialClicked "
                  "InterstitialClosed InterstitialReady",
                  "closed"},
        OrderCase{"VideoWatched", {}, WatchVideo,
                  "VideoUnavailable VideoOpened VideoStarted VideoEnded VideoRewarded VideoClosed "
                  "VideoAvailable",
                  "opened finished"},
        OrderCase{"VideoRewardedAfterItsClose",
                  [](HouseAdNetwork::Settings& settings) { settings.rewardAfterClose = true; },
                  WatchVideo,
                  "VideoUnavailable VideoOpened VideoStarted VideoEnded VideoClosed VideoRewarded "
                  "VideoAvailable",
                  // Closed unrewarded, then paid when the reward comes.
                  "opened aborted finished"},
        OrderCase{"VideoClosedEarly", {},
                  [](AdDevice& device) {
                      device.manager->ShowUnskippableVideoAd();
                      // Three of the fifteen seconds have passed, so the first tap only brings up
                      // the question and the second one confirms the close without a reward.
                      device.driver.StepSeconds(3);
                      device.driver.Tap(Popup::CloseButtonName);
                      device.driver.Tap(Popup::ConfirmCloseButtonName);
                  },
                  "VideoUnavailable VideoOpened VideoStarted VideoClosed VideoAvailable",
                  "opened aborted"},
        OrderCase{"NothingLoaded",
                  [](HouseAdNetwork::Settings& settings) { settings.fillRate = 0; },
                  [](AdDevice& device) {
                      // A show that fails still reaches the game as aborted or closed, so code
                      // waiting for the ad to end can go on. Loaded() has already cleared the
                      // first failed load, so the 509 in the expected text comes from a later
                      // attempt.
                      device.manager->ShowUnskippableVideoAd();
                      device.manager->ShowInterstitialAd();
                  },
                  "VideoShowFailed InterstitialShowFailed InterstitialLoadFailed 509",
                  "aborted closed"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(HouseAdCountdown, LastsFifteenRealSecondsAtTheFastestSpeedAndWaitsWhileAway) {
    AdDevice device;
    device.Loaded();
    // The table at its fastest, and a game clock running three times as fast.
    shell::GameSpeed(device.Context()).SetCurrentSpeedType(shell::GameSpeed::SpeedType::SuperFast);
    // If the countdown followed the scaled clock, fifteen seconds would be over after five, and
    // the ten-second step below would already show the reward as earned.
    device.Context().GetClock().SetTimeScale(3);
    device.manager->ShowUnskippableVideoAd();
    ASSERT_TRUE(device.Visible(Popup::NodeName));
    EXPECT_EQ(device.driver.Text(Popup::MarkName), "ADVERTISEMENT");

    device.driver.StepSeconds(10);
    EXPECT_EQ(device.driver.Text(Popup::CountdownName), "Reward in 5 s");
    device.driver.GetApp().QueueFocus(false);
    // Thirty seconds is far more than the five that remain, so a countdown that kept running
    // without focus would be finished here.
    device.driver.StepSeconds(30);
    EXPECT_EQ(device.driver.Text(Popup::CountdownName), "Reward in 5 s");
    device.driver.GetApp().QueueFocus(true);
    // This makes 14.9 s in focus. The 0.1 s left is shown as 1, because the display rounds up, and
    // the reward is not yet earned.
    device.driver.StepSeconds(4.9f);
    EXPECT_EQ(device.driver.Text(Popup::CountdownName), "Reward in 1 s");
    EXPECT_EQ(AdDevice::Joined(device.told), "opened");

    // The total is now 15.1 s, just past the end.
    device.driver.StepSeconds(0.2f);
    EXPECT_EQ(device.driver.Text(Popup::CountdownName), "Reward earned");
    device.driver.Tap(Popup::CloseButtonName);
    EXPECT_EQ(AdDevice::Joined(device.told), "opened finished");
}

TEST(HouseAdInterstitial, CanBeClosedOnlyAfterFiveSeconds) {
    AdDevice device;
    device.Loaded();
    ASSERT_TRUE(device.manager->IsInterstitialAdReady());
    device.manager->ShowInterstitialAd();
    // The ad counts as used from the moment it is shown, not from its close.
    EXPECT_FALSE(device.manager->IsInterstitialAdReady());
    EXPECT_FALSE(device.Visible(Popup::CloseButtonName));
    // Before the five seconds are over the back key must do nothing; the empty list below shows
    // that the ad was not closed.
    device.driver.PressBack();
    // With 0.2 s left the text still says 1, and the close button appears only when the wait is
    // really over.
    device.driver.StepSeconds(4.8f);
    EXPECT_EQ(device.driver.Text(Popup::CountdownName), "You can close this ad in 1");
    EXPECT_FALSE(device.Visible(Popup::CloseButtonName));
    EXPECT_TRUE(device.told.empty());

    device.driver.StepSeconds(0.3f);
    ASSERT_TRUE(device.Visible(Popup::CloseButtonName));
    // The back key closes it as its close button does.
    device.driver.PressBack();
    EXPECT_FALSE(device.Visible(Popup::NodeName));
    EXPECT_EQ(AdDevice::Joined(device.told), "closed");
}

TEST(HouseAdVideo, AnEarlyCloseAsksAndResumingKeepsTheReward) {
    AdDevice device;
    device.Loaded();
    device.manager->ShowUnskippableVideoAd();
    // Five of fifteen seconds are played, so ten must remain however long the question stays open.
    device.driver.StepSeconds(5);
    device.driver.Tap(Popup::CloseButtonName);
    ASSERT_TRUE(device.Visible(Popup::ConfirmName));
    // While the player thinks it over the video stands still.
    device.driver.StepSeconds(20);
    EXPECT_EQ(device.driver.Text(Popup::CountdownName), "Reward in 10 s");
    device.driver.Tap(Popup::ResumeButtonName);
    EXPECT_FALSE(device.Visible(Popup::ConfirmName));
    // The back key asks too; a second press resumes.
    device.driver.PressBack();
    EXPECT_TRUE(device.Visible(Popup::ConfirmName));
    device.driver.PressBack();
    EXPECT_FALSE(device.Visible(Popup::ConfirmName));

    // The ten seconds left and a little more: 5 + 10.1 = 15.1 s of playing, with the time spent on
    // the question not counted.
    device.driver.StepSeconds(10.1f);
    device.driver.Tap(Popup::CloseButtonName);
    EXPECT_EQ(AdDevice::Joined(device.told), "opened finished");
}

TEST(HouseAdVideo, TheGameClosingItsDialogsLeavesTheAd) {
    AdDevice device;
    device.Loaded();
    device.manager->ShowUnskippableVideoAd();
    // Were the ad closed along with the game's own popups, the video would end without its reward;
    // the manager must have told nothing beyond the opening.
    shell::StandardPopup::CloseAllStandardPopups(device.Context());
    EXPECT_TRUE(device.Visible(Popup::NodeName));
    EXPECT_EQ(AdDevice::Joined(device.told), "opened");
}

struct LoadCase {
    const char* name;
    double fillRate;
    bool ready;
};

class HouseAdLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(HouseAdLoad, TakesASecondAndFindsAnAdAsOftenAsTheFillRateSays) {
    HouseAdNetwork::Settings settings;
    // The rates used are the two ends, 1 and 0, where chance plays no part and the result can be
    // checked exactly.
    settings.fillRate = GetParam().fillRate;
    AdDevice device(settings);
    // At 0.9 s no load has answered yet, whatever the rate; the next 0.2 s cross the one-second
    // mark.
    device.driver.StepSeconds(0.9f);
    EXPECT_FALSE(device.manager->IsInterstitialAdReady());
    EXPECT_FALSE(device.manager->IsUnskippableVideoAdReady());
    device.driver.StepSeconds(0.2f);
    EXPECT_EQ(device.manager->IsInterstitialAdReady(), GetParam().ready);
    EXPECT_EQ(device.manager->IsUnskippableVideoAdReady(), GetParam().ready);
    EXPECT_EQ(device.driver.LogContains("InterstitialLoadFailedEvent, code: 509"),
              !GetParam().ready);
}

INSTANTIATE_TEST_SUITE_P(FillRates, HouseAdLoad,
                         ::testing::Values(LoadCase{"Always", 1.0, true},
                                           LoadCase{"Never", 0.0, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(HouseAdFillRate, IsReadAsAPercentage) {
    struct Case {
        const char* text;
        std::optional<double> rate;
    };
    // The whole text has to be a number from 0 to 100, so "50%" is refused for its last character.
    // "nan" needs care because C++ number parsing accepts it and it compares false with both
    // bounds. 37.5 / 100 = 0.375 is exact in binary, so plain equality works.
    const Case cases[] = {{"0", 0.0},     {"100", 1.0},   {"37.5", 0.375}, {"", std::nullopt},
                          {"abc", std::nullopt}, {"-1", std::nullopt}, {"101", std::nullopt},
                          {"nan", std::nullopt}, {"50%", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HouseAdNetwork::FillRateFromPercent(c.text), c.rate);
    }
}

}  // namespace house_ad_network_test
}  // namespace paigow::platform
