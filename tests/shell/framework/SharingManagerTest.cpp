/*
 * Checks which handler SharingManager picks on each platform and what becomes of a share there: a
 * log line in the editor and on the desktop, a bridge call for text on Android, an
 * std::invalid_argument for a missing picture. Each test starts from a PlatformTestContext, takes
 * the manager from its context and reads the outcome from the captured log, the bridge or the
 * handler's type. Some tests call Init themselves; the others share straight away and expect that
 * to work as well.
 */
#include "shell/framework/SharingManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "shell/framework/PlatformTestContext.h"
#include "shell/framework/SharingHandlerAndroid.h"
#include "shell/framework/SharingHandlerDesktop.h"
#include "shell/framework/SharingHandlerEditor.h"
#include "shell/framework/SharingHandlerIOS.h"

namespace paigow::shell {
namespace sharing_manager_test {

using framework_testing::PlatformTestContext;

// std::type_info cannot be copied, so the expected class is kept as a std::type_index, which can
// be stored in a parameter and compared by value.
struct HandlerCase {
    const char* platform;
    std::type_index handler;
};

class SharingHandlerChoice : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(SharingHandlerChoice, TakesThePlatformsHandler) {
    PlatformTestContext run(GetParam().platform);
    SharingManager& sharing = run.context.Service<SharingManager>();
    sharing.Init();
    ISharingHandler& chosen = sharing.Handler();
    // typeid on a reference to a polymorphic type gives the class of the object behind it, so this
    // compares the concrete handler and not ISharingHandler.
    EXPECT_EQ(std::type_index(typeid(chosen)), GetParam().handler);
}

// Fire OS is expected to use the Android handler, so the five platforms map to four handler
// classes.
INSTANTIATE_TEST_SUITE_P(Platforms, SharingHandlerChoice,
                         ::testing::Values(HandlerCase{"iOS", typeid(SharingHandlerIOS)},
                                           HandlerCase{"Android", typeid(SharingHandlerAndroid)},
                                           HandlerCase{"FireOS", typeid(SharingHandlerAndroid)},
                                           HandlerCase{"Editor", typeid(SharingHandlerEditor)},
                                           HandlerCase{"Desktop", typeid(SharingHandlerDesktop)}),
                         [](const auto& testCase) { return std::string(testCase.param.platform); });

// Returns the text of every captured line in log order, so comparing the whole list also fails on
// an extra line.
std::vector<std::string> LoggedTexts(const PlatformTestContext& run) {
    std::vector<std::string> texts;
    for (const auto& line : run.logLines->Lines()) texts.push_back(line.text);
    return texts;
}

// One pixel with its four bytes. The tests need a picture that is not null and never look at its
// content.
std::shared_ptr<const ImageTexture> SomePicture() {
    return std::make_shared<const ImageTexture>(ImageTexture{1, 1, {255, 0, 0, 255}});
}

TEST(SharingWithoutAShareSheet, TheEditorAndTheDesktopSayWhatCouldNotBeShared) {
    PlatformTestContext editor(CurrentPlatform::EDITOR);
    editor.context.Service<SharingManager>().ShareText("Pai Gow", "I won!");
    editor.context.Service<SharingManager>().ShareTextAndImage("Pai Gow", "I won!", SomePicture());
    EXPECT_EQ(LoggedTexts(editor),
              (std::vector<std::string>{"Try to share text: No sharing UI available in editor",
                                        "Try to share text and image: No sharing UI available in "
                                        "editor"}));

    // A second run with a log of its own, so the editor's two lines are not counted here.
    PlatformTestContext desktop(CurrentPlatform::DESKTOP);
    desktop.context.Service<SharingManager>().ShareText("Pai Gow", "I won!");
    desktop.context.Service<SharingManager>().ShareTextAndImage("Pai Gow", "I won!", SomePicture());
    EXPECT_EQ(LoggedTexts(desktop),
              (std::vector<std::string>{std::string(SharingHandlerDesktop::ShareTextLog),
                                        std::string(SharingHandlerDesktop::ShareTextAndImageLog)}));
}

TEST(SharingAPicture, WithoutAPictureIsAnArgumentErrorAndReachesNoHandler) {
    PlatformTestContext editor(CurrentPlatform::EDITOR);
    try {
        editor.context.Service<SharingManager>().ShareTextAndImage("Pai Gow", "I won!", nullptr);
        FAIL() << "no error for a missing picture";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "imageTexture must not be null");
    }
    // The editor's handler writes a line when it is asked to share a picture, so an empty log
    // shows that the call stopped before reaching it.
    EXPECT_TRUE(LoggedTexts(editor).empty());
}

TEST(SharingOnAndroid, TheTextGoesToTheBridgeWithItsSubject) {
    PlatformTestContext android(CurrentPlatform::ANDROID);
    std::vector<std::pair<std::string, std::string>> bridged;
    auto& sharing = android.context.Service<SharingManager>();
    sharing.androidShareText = [&bridged](const std::string& subject, const std::string& text) {
        bridged.emplace_back(subject, text);
    };
    sharing.Init();
    sharing.ShareText("Pai Gow", "I won!");
    sharing.ShareTextAndImage("Pai Gow", "Look", SomePicture());
    // Two shares were made but one pair is expected: the share with a picture does not pass
    // through androidShareText, so "Look" must not turn up here.
    EXPECT_EQ(bridged, (std::vector<std::pair<std::string, std::string>>{{"Pai Gow", "I won!"}}));
}

}  // namespace sharing_manager_test
}  // namespace paigow::shell
