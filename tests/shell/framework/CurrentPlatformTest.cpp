/*
 * Checks how CurrentPlatform turns a system, a model name and a screen into a platform name and a
 * screen kind. A table of devices feeds one parameterised test, which builds the object directly
 * and reads its warnings from a capturing log. A separate test takes the object from a running
 * app's context instead, where it is shared, so a change made through one reference shows at the
 * next lookup.
 */
#include "shell/framework/CurrentPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/DeviceInfo.h"
#include "engine/HeadlessDriver.h"
#include "engine/Log.h"

namespace paigow::shell {
namespace current_platform_test {

using System = CurrentPlatform::System;

// One row: the system and the device's own figures go in, the platform and device strings are what
// must come out. The name becomes part of the test's name, so it has to be unique and made of
// letters and digits.
struct DeviceCase {
    const char* name;
    System system;
    const char* model;
    int width;
    int height;
    std::optional<float> dpi;
    const char* platform;
    const char* device;
    // A warning that must be logged; empty: no warning at all.
    const char* warning;
};

const DeviceCase deviceCases[] = {
    {"EditorIsEditor", System::Editor, "Editor", 1080, 1920, 320.0f, "Editor", "TABLET", ""},
    {"IPhoneIsNotSized", System::IOS, "iPhone14,2", 1170, 2532, 460.0f, "iOS", "", ""},
    {"AndroidAt320DpiIsATablet", System::Android, "Pixel 7", 1080, 1920, 320.0f, "Android",
     "TABLET", ""},
    {"AndroidAt480DpiIsAPhone", System::Android, "Pixel 7", 1080, 1920, 480.0f, "Android", "PHONE",
     ""},
    {"AmazonModelIsFireOS", System::Android, "Amazon KFTRWI", 1200, 1920, 224.0f, "FireOS",
     "TABLET", ""},
    {"LinuxIsTheDesktop", System::Linux, "Headless Test Device", 1920, 1080, 96.0f, "Desktop",
     "TABLET", ""},
    {"WindowsIsTheDesktop", System::Windows, "PC", 1366, 768, 96.0f, "Desktop", "TABLET", ""},
    {"MacIsTheDesktop", System::MacOS, "MacBookPro18,1", 3024, 1964, 254.0f, "Desktop", "TABLET",
     ""},
    {"AnythingElseIsAndroidWithAWarning", System::Unknown, "Mystery Box", 1080, 1920, 480.0f,
     "Android", "PHONE", "Unsupported platform: Mystery Box"},
    // 577 pixels across are 6.01 inches at the default 96 dpi, 500 are 5.2.
    {"NoDpiCountsAsTheDefault", System::Android, "Pixel 7", 480, 320, std::nullopt, "Android",
     "TABLET", "Screen dpi unknown, taking 96"},
    {"ZeroDpiCountsAsTheDefault", System::Android, "Pixel 7", 400, 300, 0.0f, "Android", "PHONE",
     "Screen dpi unknown, taking 96"},
    {"NegativeDpiCountsAsTheDefault", System::Linux, "PC", 400, 300, -120.0f, "Desktop", "PHONE",
     "Screen dpi unknown, taking 96"},
    {"NotANumberDpiCountsAsTheDefault", System::Linux, "PC", 480, 320, std::nanf(""), "Desktop",
     "TABLET", "Screen dpi unknown, taking 96"},
};

class CurrentPlatformDetection : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(CurrentPlatformDetection, ChoosesThePlatformAndTheScreenKind) {
    const DeviceCase& c = GetParam();
    engine::DeviceInfo device;
    device.model = c.model;
    device.screenWidth = c.width;
    device.screenHeight = c.height;
    device.dpi = c.dpi;
    auto lines = std::make_shared<engine::CapturingLogSink>();
    const engine::Log log(lines);

    const CurrentPlatform current(c.system, device, log);

    EXPECT_EQ(current.platform(), c.platform);
    EXPECT_EQ(current.device(), c.device);
    if (std::string(c.warning).empty()) {
        EXPECT_TRUE(lines->Lines().empty());
    } else {
        // Stops the test here when nothing was logged, since the next lines read the first entry.
        ASSERT_EQ(lines->Lines().size(), 1u);
        EXPECT_EQ(lines->Lines()[0].level, engine::LogLevel::Warning);
        EXPECT_EQ(lines->Lines()[0].text, c.warning);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, CurrentPlatformDetection, ::testing::ValuesIn(deviceCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The run's platform is made from the device the app was given, on first use.
TEST(CurrentPlatformOfARun, ReadsTheRunsDeviceAndTheBuildsSystem) {
    engine::HeadlessDriver driver;
    auto& device = driver.GetContext().Service<engine::DeviceInfo>();
    // The screen must be set before CurrentPlatform is first requested below. These figures make
    // 4.6 inches, hence the phone.
    device.screenWidth = 1080;
    device.screenHeight = 1920;
    device.dpi = 480.0f;

    auto& current = driver.GetContext().Service<CurrentPlatform>();

    EXPECT_EQ(current.device(), CurrentPlatform::PHONE);
#if defined(__linux__) && !defined(__ANDROID__)
    // The build's system depends on the compile target, and Android defines __linux__ too, so the
    // guard excludes it.
    EXPECT_EQ(CurrentPlatform::BuildSystem(), System::Linux);
    EXPECT_EQ(current.platform(), CurrentPlatform::DESKTOP);
#endif
    current.SetPlatformToAmazon();
    EXPECT_EQ(driver.GetContext().Service<CurrentPlatform>().platform(), CurrentPlatform::FIREOS);
}

}  // namespace current_platform_test
}  // namespace paigow::shell
