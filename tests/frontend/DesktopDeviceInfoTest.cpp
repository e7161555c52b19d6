/*
 * Checks what the desktop game reports about the machine it runs on. The model and version rules
 * are tested on made-up input, so their results don't depend on the machine; the full reading is
 * taken from an offscreen display, and its system fields are checked only for form and agreement
 * with each other.
 */
#include "frontend/DesktopDeviceInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "engine/HeadlessDriver.h"
#include "engine/ScratchDirectory.h"
#include "frontend/Display.h"

namespace paigow::frontend {
namespace desktop_device_info_test {

TEST(DesktopDeviceInfoTest, TheModelIsTheTrimmedProductNameOrDesktop) {
    testsupport::ScratchDirectory folder;
    const struct {
        const char* contents;  // null: no file
        std::string model;
    } cases[] = {
        {"ThinkPad X1 Carbon Gen 9\n", "ThinkPad X1 Carbon Gen 9"},
        {"  \tOptiPlex 7090 \r\n", "OptiPlex 7090"},
        {" \n", "Desktop"},
        {"", "Desktop"},
        {nullptr, "Desktop"},
    };
    // Gives each row a file of its own. The last row's product_name4 is never written, which makes
    // it the missing-file case.
    int n = 0;
    for (const auto& c : cases) {
        const auto file = folder / ("product_name" + std::to_string(n++));
        if (c.contents != nullptr) testsupport::WriteBytes(file, c.contents);
        EXPECT_EQ(DesktopDeviceInfo::ModelFrom(file), c.model)
            << (c.contents ? c.contents : "none");
    }
}

TEST(DesktopDeviceInfoTest, TheSystemVersionIsTheReleasesLeadingNumber) {
    const struct {
        const char* release;
        int major;
    } cases[] = {
        {"6.1.0-18-amd64", 6},         {"10.4", 10}, {"5", 5}, {"", 0}, {"x6.1", 0}, {"-3.2", 0},
        {"99999999999999999999.1", 0},
    };
    // Without a leading digit the answer is 0, so a minus sign is not read as part of the number.
    // A number too large for an int also gives 0 instead of a wrapped value.
    for (const auto& c : cases)
        EXPECT_EQ(DesktopDeviceInfo::MajorVersion(c.release), c.major) << c.release;
}

TEST(DesktopDeviceInfoTest, DrawnOffscreenThePictureStandsInForTheScreen) {
    engine::HeadlessDriver driver;
    const auto display = Display::Offscreen(640, 360, driver.GetContext().GetLog());
    ASSERT_NE(display, nullptr);
    const engine::DeviceInfo info = DesktopDeviceInfo::Read(*display);
    EXPECT_EQ(info.screenWidth, 640);
    EXPECT_EQ(info.screenHeight, 360);
    EXPECT_EQ(info.refreshRate, 0);
    EXPECT_FALSE(info.dpi.has_value());
    EXPECT_FALSE(info.model.empty());
    EXPECT_TRUE(std::regex_match(info.appVersion, std::regex(R"(\d+(\.\d+)*)"))) << info.appVersion;
    // "Linux 6.1.0-18-amd64": the kernel's name, then its release, whose
    // leading number is the system version.
    const std::string prefix = "Linux " + std::to_string(info.systemVersion) + ".";
    // Searching backwards from position 0 can match only at the start. The dot in the prefix ends
    // the number: version 6 gives "Linux 6.", which "Linux 61.0" would not match.
    EXPECT_EQ(info.operatingSystem.rfind(prefix, 0), 0u) << info.operatingSystem;
}

}  // namespace desktop_device_info_test
}  // namespace paigow::frontend
