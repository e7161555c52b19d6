/*
 * Sets up PlatformStringManager as each platform in turn and checks that GetString returns that
 * platform's text for an id, and that an id outside the table raises std::invalid_argument. Each
 * test builds a PlatformTestContext for a named platform, takes CurrentPlatform from its context
 * and hands it to Init together with storeNames before the first GetString.
 */
#include "shell/framework/PlatformStringManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "shell/framework/PlatformTestContext.h"

namespace paigow::shell {
namespace platform_string_manager_test {

using framework_testing::PlatformTestContext;

// The four "store" texts all differ, so a text taken from the wrong platform's member fails the
// comparison.
const PlatformStringConfiguration storeNames{{
    {.id = "store",
     .stringIOS = "App Store",
     .stringAndroid = "Google Play",
     .stringFireOS = "Amazon Appstore",
     .stringDesktop = "Desktop Store"},
    {.id = "rate",
     .stringIOS = "Rate on iOS",
     .stringAndroid = "",
     .stringFireOS = "",
     .stringDesktop = "Rate here"},
}};

struct StringCase {
    const char* platform;
    const char* store;
    const char* rate;
};

class PlatformStringChoice : public ::testing::TestWithParam<StringCase> {};

TEST_P(PlatformStringChoice, KeepsThePlatformsTextUnderEachId) {
    PlatformTestContext run(GetParam().platform);
    PlatformStringManager manager;
    manager.Init(storeNames, run.context.Service<CurrentPlatform>());
    EXPECT_EQ(manager.GetString("store"), GetParam().store);
    EXPECT_EQ(manager.GetString("rate"), GetParam().rate);
}

// The table has no editor text, and the editor is expected to read the iOS one. The last argument
// names each case after its platform, so platform names have to stay unique and alphanumeric, as
// GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Platforms, PlatformStringChoice,
                         ::testing::Values(StringCase{"iOS", "App Store", "Rate on iOS"},
                                           StringCase{"Editor", "App Store", "Rate on iOS"},
                                           StringCase{"Android", "Google Play", ""},
                                           StringCase{"FireOS", "Amazon Appstore", ""},
                                           StringCase{"Desktop", "Desktop Store", "Rate here"}),
                         [](const auto& testCase) { return std::string(testCase.param.platform); });

TEST(PlatformStringManagerErrors, AnIdThatWasNotConfiguredIsAnArgumentError) {
    PlatformTestContext run(CurrentPlatform::DESKTOP);
    PlatformStringManager manager;
    manager.Init(storeNames, run.context.Service<CurrentPlatform>());
    // Catching the error by hand lets the message be compared as well as the type. FAIL covers the
    // case where GetString returns normally.
    try {
        manager.GetString("shop");
        FAIL() << "no error for an unknown id";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "stringID shop not found. Check PlatformStringConfiguration.");
    }
}

}  // namespace platform_string_manager_test
}  // namespace paigow::shell
