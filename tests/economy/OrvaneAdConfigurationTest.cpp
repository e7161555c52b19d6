/*
 * Checks which ad ID a configuration gives out on each platform and what it does when that ID is
 * empty. An AdRun holds one context with its own platform and log, and the configuration finds the
 * platform through the context passed to each call. An empty ID comes back as nullopt, with one
 * warning per run for each kind of ad.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "economy/AdConfiguration.h"
#include "engine/Context.h"
#include "engine/DeviceInfo.h"
#include "engine/Log.h"
#include "shell/framework/CurrentPlatform.h"

namespace paigow::economy {
namespace orvane_ad_configuration_test {

using shell::CurrentPlatform;

// Every ID is different, so a mix-up of platform or ad kind shows in the compared text.
AdConfiguration AllPlatforms() {
    AdConfiguration ads;
    ads.intersitialAd = {.iOSID = "ios-i",
                         .androidID = "android-i",
                         .kindleFireID = "kindle-i",
                         .desktopID = "desktop-i"};
    ads.unskippableVideoAd = {.iOSID = "ios-v",
                              .androidID = "android-v",
                              .kindleFireID = "kindle-v",
                              .desktopID = "desktop-v"};
    return ads;
}

// A run of the app on one platform.
struct AdRun {
    // The members below are built before this body runs, so log and context can be used here.
    // Their order matters: log takes lines, and context takes the address of log.
    explicit AdRun(CurrentPlatform::System system, const char* model = "Test Device") {
        engine::DeviceInfo device;
        device.model = model;
        context.Provide<CurrentPlatform>(std::make_unique<CurrentPlatform>(system, device, log));
    }
    std::shared_ptr<engine::CapturingLogSink> lines = std::make_shared<engine::CapturingLogSink>();
    engine::Log log{lines};
    engine::Context context{engine::Context::Platform{.log = &log}};
};

// The name becomes part of the test's name, so it must be unique in the list and made of letters,
// digits or underscores.
struct IdCase {
    const char* name;
    CurrentPlatform::System system;
    const char* model;
    const char* interstitial;
    const char* video;
};

class AdIdChoice : public ::testing::TestWithParam<IdCase> {};

TEST_P(AdIdChoice, TakesThePlatformsIds) {
    AdRun run(GetParam().system, GetParam().model);
    const AdConfiguration ads = AllPlatforms();
    EXPECT_EQ(ads.InterstitialAdID(run.context), GetParam().interstitial);
    EXPECT_EQ(ads.UnskippableVideoAdID(run.context), GetParam().video);
}

using System = CurrentPlatform::System;
// System and model decide together: on Android, a Pixel gets the Android IDs and an Amazon KFTRWI
// the Kindle Fire ones. The editor takes the iOS IDs.
INSTANTIATE_TEST_SUITE_P(
    Platforms, AdIdChoice,
    ::testing::Values(IdCase{"iOS", System::IOS, "iPhone", "ios-i", "ios-v"},
                      IdCase{"Editor", System::Editor, "Editor", "ios-i", "ios-v"},
                      IdCase{"Android", System::Android, "Pixel", "android-i", "android-v"},
                      IdCase{"FireOS", System::Android, "Amazon KFTRWI", "kindle-i", "kindle-v"},
                      IdCase{"Desktop", System::Linux, "PC", "desktop-i", "desktop-v"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The table asks at every settlement whether an interstitial is ready.
TEST(AdIdMissing, IsNoAdReadyAndIsLoggedOnceARun) {
    AdRun run(System::Linux);
    AdConfiguration ads = AllPlatforms();
    ads.intersitialAd.desktopID.clear();
    ads.unskippableVideoAd.desktopID.clear();

    for (int settlement = 0; settlement < 5; ++settlement) {
        EXPECT_EQ(ads.InterstitialAdID(run.context), std::nullopt);
        EXPECT_EQ(ads.UnskippableVideoAdID(run.context), std::nullopt);
    }
    // A configuration copied later is still the same run.
    const AdConfiguration copy = ads;
    EXPECT_EQ(copy.InterstitialAdID(run.context), std::nullopt);

    // Ten lookups in the loop and one on the copy leave two lines, one for each kind of ad, in the
    // order in which they were first missed.
    ASSERT_EQ(run.lines->Lines().size(), 2u);
    EXPECT_EQ(run.lines->Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(run.lines->Lines()[0].text, "interstitialAdID not found in AdConfiguration");
    EXPECT_EQ(run.lines->Lines()[1].text, "unskippableVideoAdID not found in AdConfiguration");
}

}  // namespace orvane_ad_configuration_test
}  // namespace paigow::economy
