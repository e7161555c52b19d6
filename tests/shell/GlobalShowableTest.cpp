/*
 * Checks a dialog that exists once per context, is built from a named resource on first request
 * and outlives scene changes. CheckForInstance returns the existing dialog or builds one, while
 * Instance just looks. A destroyed dialog is forgotten and built again, and a missing or
 * unsuitable resource gives null and an error in the log. A counter in the registered builder
 * tells reuse from rebuilding.
 */
#include "shell/GlobalShowable.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/HeadlessDriver.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ResourceLibrary.h"
#include "engine/Scene.h"
#include "shell/PopupFrame.h"

namespace paigow::shell {
namespace global_showable_test {

// The smallest dialog shown from anywhere: a panel with an OK button.
class TinyPopup final : public GlobalShowable<TinyPopup> {
public:
    // The name the base looks up in the resource library, so it must match the registered one.
    static constexpr std::string_view ResourceName = "TinyPopup";

    static void Build(engine::Node& root) {
        const PopupFrame frame = PopupFrame::Build(root, "Tiny", 600, 300);
        engine::Node& ok = PopupFrame::AddButton(frame.content, "TinyOk", 0, -80, 200, 80, "OK");
        auto& popup = frame.dialog.AddBehaviour<TinyPopup>();
        // Both pointers are set here before anything can show the dialog.
        popup.contentHolder = &frame.content;
        popup.fader = &frame.fader;
        // The handler keeps a reference to the popup, so the button must not be tapped after the
        // dialog is gone.
        ok.OnClick().Subscribe([&popup] { popup.OnCloseButtonPressed(); });
    }
};

class GlobalShowableTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver.RegisterScene("Lobby", [](engine::Scene& scene) { scene.CreateRoot("Canvas"); });
        driver.RegisterScene("Game", [](engine::Scene& scene) { scene.CreateRoot("Canvas"); });
        driver.LoadScene("Lobby");
    }
    // Not part of SetUp, because one test needs the library without this resource.
    void RegisterResource() {
        driver.GetContext().Service<engine::ResourceLibrary>().Register(
            std::string(TinyPopup::ResourceName), [this](engine::Node& root) {
                ++builds;
                TinyPopup::Build(root);
            });
    }
    engine::Context& context() { return driver.GetContext(); }

    engine::HeadlessDriver driver;
    int builds = 0;
};

TEST_F(GlobalShowableTest, OneDialogIsMadeOnFirstUseAndKeptAcrossScenes) {
    RegisterResource();
    // Looking does not build, so there is nothing yet even though the resource is registered.
    EXPECT_EQ(TinyPopup::Instance(context()), nullptr);
    TinyPopup* popup = TinyPopup::CheckForInstance(context());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TinyPopup::CheckForInstance(context()), popup);
    EXPECT_EQ(TinyPopup::Instance(context()), popup);
    EXPECT_EQ(builds, 1);
    // Building leaves the dialog hidden until it is shown.
    EXPECT_FALSE(driver.IsVisible("Tiny"));

    // Shown and closed like any dialog, on any screen.
    driver.LoadScene("Game");
    // The scene it was first requested in has been replaced, yet the same object comes back
    // without a new build.
    ASSERT_EQ(TinyPopup::CheckForInstance(context()), popup);
    popup->InternalShow();
    driver.Step();
    EXPECT_TRUE(driver.IsVisible("Tiny"));
    driver.Tap("TinyOk");
    EXPECT_FALSE(driver.IsVisible("Tiny"));
    EXPECT_EQ(builds, 1);
}

TEST_F(GlobalShowableTest, AGoneDialogIsForgottenAndMadeAgainWhenNeeded) {
    RegisterResource();
    TinyPopup* first = TinyPopup::CheckForInstance(context());
    ASSERT_NE(first, nullptr);
    first->node().Destroy();
    // The destruction gets a frame to complete before the instance is looked up.
    driver.Step();
    EXPECT_EQ(TinyPopup::Instance(context()), nullptr);
    TinyPopup* second = TinyPopup::CheckForInstance(context());
    ASSERT_NE(second, nullptr);
    // The count is the proof of a rebuild, since a new object could land at the old address.
    EXPECT_EQ(builds, 2);
    second->InternalShow();
    driver.Step();
    EXPECT_TRUE(driver.IsVisible("Tiny"));
}

TEST_F(GlobalShowableTest, WithoutItsResourceThereIsNoDialogAndTheLogSaysWhy) {
    EXPECT_EQ(TinyPopup::CheckForInstance(context()), nullptr);
    EXPECT_TRUE(
        driver.LogSink().Contains(engine::LogLevel::Error, "No resource named 'TinyPopup'"));

    // A resource that builds something else is taken down again.
    driver.GetContext().Service<engine::ResourceLibrary>().Register(
        "TinyPopup", [](engine::Node& root) { root.AddChild("NotADialog"); });
    // The earlier failure is not remembered: the library is asked again and now finds a builder,
    // but no TinyPopup in what it made.
    EXPECT_EQ(TinyPopup::CheckForInstance(context()), nullptr);
    EXPECT_TRUE(driver.LogSink().Contains(
        engine::LogLevel::Error, "The resource 'TinyPopup' holds no dialog of its own kind"));
    // Lets the removal of the rejected nodes finish before the search.
    driver.Step();
    EXPECT_EQ(driver.Find("NotADialog"), nullptr);
    EXPECT_EQ(TinyPopup::Instance(context()), nullptr);
}

}  // namespace global_showable_test
}  // namespace paigow::shell
