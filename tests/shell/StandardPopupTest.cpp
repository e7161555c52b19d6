#include "shell/StandardPopup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tweener.h"
#include "shell/IStandardPopup.h"

namespace paigow::shell {
namespace {

using Cues = std::vector<std::string>;

// A dialog that fades out before it goes, as the shop and the offers do: its
// close takes a while, during which the close button can be pressed again.
class FadingPopup : public StandardPopup {
public:
    static constexpr float FadeSeconds = 0.2f;

    void Hide() override { StartSequence(FadeThenHide()); }

private:
    engine::Sequence FadeThenHide() {
        co_await engine::Seconds{FadeSeconds};
        StandardPopup::Hide();
    }
};

// A screen with three dialogs, each opened by its own button on the screen
// and closed by its close button: "First", "Second" (full-screen) and
// "Fading".
class StandardPopupTest : public ::testing::Test {
protected:
    StandardPopupTest() {
        driver.RegisterScene("Screen", [](engine::Scene& scene) {
            engine::Node& canvas = scene.CreateRoot("Canvas");
            canvas.SetSize(1950, 900);
            engine::Node& popups = scene.CreateRoot("PopupCanvas");
            // Dialogs opened later are drawn over earlier ones, so each is
            // given its own strip of the screen: the tests tap them all.
            float x = -600;
            AddPopup<StandardPopup>(canvas, popups, "First", false, x);
            AddPopup<StandardPopup>(canvas, popups, "Second", true, x += 600);
            AddPopup<FadingPopup>(canvas, popups, "Fading", false, x += 600);
        });
        driver.RegisterScene("Other", [](engine::Scene& scene) { scene.CreateRoot("Canvas"); });
        driver.LoadScene("Screen");
        driver.GetApp().Tweens().OnRequested.Subscribe(
            [this](const engine::Tweener::Request& request) {
                if (request.operation == "ScaleTo") scaleRequests.push_back(request.params);
            });
        shared().OnClosed.Subscribe([this] { ++closedCount; });
    }

    template <typename Popup>
    static void AddPopup(engine::Node& canvas, engine::Node& popups, const std::string& name,
                         bool fullScreen, float x) {
        engine::Node& dialog = popups.AddChild(name);
        dialog.SetActive(false);
        engine::Node& content = dialog.AddChild(name + "Content");
        content.SetLocalPosition({x, 0, 0});
        content.SetSize(400, 300);
        engine::Node& close = content.AddChild(name + "Close");
        close.SetSize(60, 60);
        close.SetInteractable(true);
        auto& popup = dialog.AddBehaviour<Popup>();
        popup.contentHolder = &content;
        popup.isFullScreenPopup = fullScreen;
        close.OnClick().Subscribe([&popup] { popup.OnCloseButtonPressed(); });

        engine::Node& open = canvas.AddChild("Open" + name);
        open.SetLocalPosition({x, -400, 0});
        open.SetSize(100, 60);
        open.SetInteractable(true);
        open.OnClick().Subscribe([&popup] { popup.InternalShow(); });
    }

    StandardPopup& Popup(const std::string& name) {
        auto* popup = driver.Get(name).GetBehaviour<StandardPopup>();
        if (popup == nullptr) throw std::runtime_error(name + " is no dialog");
        return *popup;
    }
    StandardPopup::Shared& shared() { return driver.GetContext().Shared<StandardPopup>(); }
    std::vector<StandardPopup*> OpenList() { return shared().openPopups; }
    void Open(const std::string& name) { driver.Tap("Open" + name); }
    Cues Clicks() { return driver.PlayedCues(); }

    engine::HeadlessDriver driver;
    std::vector<engine::TweenParams> scaleRequests;
    int closedCount = 0;
};

TEST_F(StandardPopupTest, OpeningPopsTheContentFromLargerWithTheEaseOfItsKind) {
    struct Case {
        std::string popup;
        std::string ease;
    };
    for (const Case& c : {Case{"First", "easeOutBack"}, Case{"Second", "easeOutQuad"}}) {
        SCOPED_TRACE(c.popup);
        scaleRequests.clear();
        Open(c.popup);
        engine::Node& content = driver.Get(c.popup + "Content");
        EXPECT_TRUE(driver.IsVisible(c.popup));
        EXPECT_FLOAT_EQ(content.LocalScale().x, 1.2f);
        EXPECT_FLOAT_EQ(content.LocalScale().z, 1.2f);
        ASSERT_EQ(scaleRequests.size(), 1u);
        EXPECT_EQ(scaleRequests[0].GetString("easeType"), c.ease);
        EXPECT_EQ(scaleRequests[0].GetFloat("time"), 0.25f);
        EXPECT_EQ(scaleRequests[0].GetFloat("delay"), 0.0f);

        driver.StepSeconds(0.3f);
        EXPECT_FLOAT_EQ(content.LocalScale().x, 1.0f);
        EXPECT_FLOAT_EQ(content.LocalScale().y, 1.0f);
        driver.Tap(c.popup + "Close");
    }
}

TEST_F(StandardPopupTest, OpenDialogsAreListedOldestFirstUntilTheyClose) {
    EXPECT_FALSE(StandardPopup::AnyPopupOpen(driver.GetContext()));
    Open("First");
    // The rest of the game asks through the interface once a dialog has woken.
    auto* any = driver.GetContext().Find<IStandardPopup>();
    ASSERT_NE(any, nullptr);
    Open("Second");
    // Showing an open dialog again does not list it twice.
    Open("First");
    EXPECT_EQ(OpenList(), (std::vector<StandardPopup*>{&Popup("First"), &Popup("Second")}));
    EXPECT_TRUE(any->AnyPopupOpen());
    EXPECT_EQ(shared().firstOpenedStandardPopup, &Popup("First"));

    driver.Tap("FirstClose");
    EXPECT_EQ(OpenList(), (std::vector<StandardPopup*>{&Popup("Second")}));
    EXPECT_TRUE(StandardPopup::AnyPopupOpen(driver.GetContext()));
    driver.Tap("SecondClose");
    EXPECT_TRUE(OpenList().empty());
    EXPECT_FALSE(any->AnyPopupOpen());
    EXPECT_EQ(shared().firstOpenedStandardPopup, nullptr);
    EXPECT_EQ(closedCount, 2);
    EXPECT_EQ(Clicks(), (Cues{"SND_BUTTON1", "SND_BUTTON1"}));
}

TEST_F(StandardPopupTest, BackKeyClosesOnlyTheMostRecentlyOpenedDialog) {
    // Both orders: the dialogs update in the order the screen was built, so
    // the one below must not take the same press once the top one is gone.
    for (const auto& [older, newer] : {std::pair<std::string, std::string>{"First", "Second"},
                                       std::pair<std::string, std::string>{"Second", "First"}}) {
        SCOPED_TRACE(newer + " over " + older);
        driver.Audio().Clear();
        Open(older);
        Open(newer);

        driver.PressBack();
        EXPECT_FALSE(driver.IsVisible(newer));
        EXPECT_TRUE(driver.IsVisible(older));
        EXPECT_TRUE(StandardPopup::BackKeyTakenThisFrame(driver.GetContext()));
        driver.Step();
        EXPECT_FALSE(StandardPopup::BackKeyTakenThisFrame(driver.GetContext()));

        driver.PressBack();
        EXPECT_FALSE(driver.IsVisible(older));
        // With nothing open the back key is left to the screen.
        driver.PressBack();
        EXPECT_FALSE(StandardPopup::BackKeyTakenThisFrame(driver.GetContext()));
        EXPECT_EQ(Clicks(), (Cues{"SND_BUTTON1", "SND_BUTTON1"}));
    }
}

TEST_F(StandardPopupTest, PressesDuringASlowCloseAreIgnored) {
    Open("First");
    Open("Fading");
    driver.Tap("FadingClose");
    driver.Tap("FadingClose");
    // The back key while it fades goes to the closing dialog, not the one below.
    driver.PressBack();
    EXPECT_TRUE(driver.IsVisible("Fading"));
    EXPECT_TRUE(Popup("Fading").blocker);

    driver.StepSeconds(FadingPopup::FadeSeconds);
    EXPECT_FALSE(driver.IsVisible("Fading"));
    EXPECT_FALSE(Popup("Fading").blocker);
    EXPECT_TRUE(driver.IsVisible("First"));
    EXPECT_EQ(Clicks(), (Cues{"SND_BUTTON1"}));
    EXPECT_EQ(closedCount, 1);

    // Cleared, the blocker lets the next close through.
    Open("Fading");
    driver.Tap("FadingClose");
    driver.StepSeconds(FadingPopup::FadeSeconds);
    EXPECT_FALSE(driver.IsVisible("Fading"));
    EXPECT_EQ(closedCount, 2);
}

TEST_F(StandardPopupTest, CloseAllHidesEveryShownDialogWithoutAClick) {
    Open("First");
    Open("Second");
    StandardPopup::CloseAllStandardPopups(driver.GetContext());
    EXPECT_FALSE(driver.IsVisible("First"));
    EXPECT_FALSE(driver.IsVisible("Second"));
    EXPECT_TRUE(OpenList().empty());
    EXPECT_EQ(closedCount, 2);
    EXPECT_TRUE(Clicks().empty());

    // Closed dialogs no longer listen.
    StandardPopup::CloseAllStandardPopups(driver.GetContext());
    EXPECT_EQ(closedCount, 2);
}

TEST_F(StandardPopupTest, HidingADialogThatIsNotShownReportsNoClose) {
    Popup("First").Hide();
    EXPECT_EQ(closedCount, 0);
    Open("First");
    Popup("First").Hide();
    EXPECT_EQ(closedCount, 1);
}

TEST_F(StandardPopupTest, LeavingTheScreenTakesItsOpenDialogsOffTheList) {
    Open("First");
    Open("Second");
    driver.LoadScene("Other");
    EXPECT_TRUE(OpenList().empty());
    EXPECT_FALSE(StandardPopup::AnyPopupOpen(driver.GetContext()));
    EXPECT_EQ(shared().firstOpenedStandardPopup, nullptr);
    // Nothing left to close: the back key and a close-all touch no dialog.
    driver.PressBack();
    StandardPopup::CloseAllStandardPopups(driver.GetContext());
    EXPECT_TRUE(Clicks().empty());
}

}  // namespace
}  // namespace paigow::shell
