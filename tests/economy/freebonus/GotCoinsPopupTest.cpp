/*
 * Checks the dialog that confirms a grant of chips: it shows the amount, leaves the balance alone
 * and raises its close event once for each closing. GotCoinsScreens provides the service, loads a
 * lobby without any dialog and counts the closes. The tests reach the dialog through the
 * IGotCoinsPopup interface and look at the scene roots to see when it is made, kept across scenes
 * or removed.
 */
#include "economy/freebonus/GotCoinsPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "economy/IGotCoinsPopup.h"
#include "economy/freebonus/GotCoinsPopupService.h"
#include "engine/Event.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "save/GlobalsAccessor.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {
namespace got_coins_popup_test {

// The chips the player starts with; a dialog that credited its amount itself would show as a
// change from this.
constexpr double Balance = 5000;

// The lobby and the table, with nothing of the dialog's on them: it is made
// from its resource wherever a grant asks for it, as on the desktop.
class GotCoinsScreens {
public:
    // The service is provided before a scene is loaded. The close event is subscribed to once,
    // before any dialog exists, and still counts the closes of dialogs made later, so the event
    // does not belong to a single dialog.
    GotCoinsScreens() {
        GotCoinsPopupService::ProvideTo(Context());
        for (const char* name : {"Lobby", "Game"}) {
            driver.RegisterScene(name, [](engine::Scene& scene) {
                scene.CreateRoot("Canvas").SetSize(shell::PopupFrame::CanvasWidth,
                                                   shell::PopupFrame::CanvasHeight);
            });
        }
        driver.LoadScene("Lobby");
        Context().Service<save::GlobalsAccessor>().SetMoney(Balance);
        closed = engine::ScopedSubscription(Popup().OnGotCoinsClosed, [this] { ++closes; });
    }

    engine::Context& Context() { return driver.GetContext(); }
    // As the game reaches it.
    IGotCoinsPopup& Popup() { return *Context().Find<IGotCoinsPopup>(); }
    // Half a second of frames passes before the caller looks at or taps the dialog.
    void Show(double coins) {
        Popup().Show(coins);
        driver.StepSeconds(0.5f);
    }
    std::string Shown() { return driver.Get(GotCoinsPopup::CoinTextName).Text(); }
    // Counts the button sound over everything played so far, so a caller compares it with a count
    // taken just before the action.
    long Clicks() const {
        const auto cues = driver.PlayedCues();
        return std::count(cues.begin(), cues.end(), "SND_BUTTON1");
    }
    // The dialogs made from the resource that are still there.
    int Made() {
        const auto roots = driver.Scenes().RootsInDrawOrder();
        // Matches roots by name without asking whether they are visible, so a count of 0 means
        // that the dialog was removed and not merely hidden.
        return static_cast<int>(std::count_if(roots.begin(), roots.end(), [](engine::Node* root) {
            return root->Name() == GotCoinsPopup::ResourceName;
        }));
    }

    engine::HeadlessDriver driver;
    int closes = 0;

private:
    // Declared last, so it is destroyed first: the subscription ends while the driver and the
    // counter its handler changes still exist.
    engine::ScopedSubscription closed;
};

}  // namespace got_coins_popup_test

namespace {

using got_coins_popup_test::Balance;
using got_coins_popup_test::GotCoinsScreens;

// Each way of closing gets fresh screens, and the dialog is shown twice on them, so the second
// round proves that a dialog removed after its first closing can be made again.
TEST(GotCoinsPopupTest, ConfirmsTheAmountAndClosesOnEachOfItsWaysRaisingTheCloseEachTime) {
    enum class Way { CloseButton, CollectButton, BackKey };
    for (const Way way : {Way::CloseButton, Way::CollectButton, Way::BackKey}) {
        SCOPED_TRACE(static_cast<int>(way));
        GotCoinsScreens screens;
        auto& driver = screens.driver;
        EXPECT_EQ(screens.Made(), 0);
        EXPECT_FALSE(screens.Popup().IsShown());

        for (int shown = 1; shown <= 2; ++shown) {
            screens.Show(1234567);
            EXPECT_TRUE(driver.IsVisible(GotCoinsPopup::DialogName));
            EXPECT_TRUE(screens.Popup().IsShown());
            EXPECT_EQ(screens.Shown(),
                      "You just received\n<color=yellow>1,234,567</color><sprite=0>");
            // It only confirms: the caller has credited the chips.
            EXPECT_DOUBLE_EQ(screens.Context().Service<save::GlobalsAccessor>().Money(), Balance);
            // Showing the dialog raises no close: the count is still that of the finished rounds,
            // 0 in the first and 1 in the second.
            EXPECT_EQ(screens.closes, shown - 1);

            const long clicks = screens.Clicks();
            switch (way) {
                case Way::CloseButton:
                    driver.Tap(GotCoinsPopup::CloseButtonName);
                    break;
                case Way::CollectButton:
                    driver.Tap(GotCoinsPopup::CollectButtonName);
                    break;
                case Way::BackKey:
                    driver.PressBack();
                    break;
            }
            // Hiding, the close event and the one click sound all happen before another frame is
            // stepped, for the back key as for the buttons. The removal of the dialog is looked at
            // only after the next step.
            EXPECT_FALSE(driver.IsVisible(GotCoinsPopup::DialogName));
            EXPECT_FALSE(screens.Popup().IsShown());
            EXPECT_EQ(screens.closes, shown);
            EXPECT_EQ(screens.Clicks(), clicks + 1);
            driver.Step();
            // Gone until the next grant makes it anew.
            EXPECT_EQ(screens.Made(), 0);
        }
    }
}

TEST(GotCoinsPopupTest, OneDialogStaysAcrossScenesAndShowsTheLatestAmount) {
    GotCoinsScreens screens;
    auto& driver = screens.driver;
    screens.Show(100000);
    // Kept for comparison: the same address after the scene change means that the dialog was
    // carried over and not made anew.
    const GotCoinsPopup* first = GotCoinsPopup::Instance(screens.Context());
    ASSERT_NE(first, nullptr);

    driver.LoadScene("Game");
    driver.Step();
    EXPECT_TRUE(driver.IsVisible(GotCoinsPopup::DialogName));
    // A second grant while the dialog is open replaces the amount in place. The first one is not
    // closed for it, so the close count stays 0 until the button is tapped.
    screens.Show(2500);
    EXPECT_EQ(GotCoinsPopup::Instance(screens.Context()), first);
    EXPECT_EQ(screens.Made(), 1);
    EXPECT_EQ(screens.Shown(), "You just received\n<color=yellow>2,500</color><sprite=0>");
    EXPECT_EQ(screens.closes, 0);

    driver.Tap(GotCoinsPopup::CollectButtonName);
    EXPECT_EQ(screens.closes, 1);
    EXPECT_FALSE(driver.IsVisible(GotCoinsPopup::DialogName));
}

TEST(GotCoinsPopupTest, AGrantShownAsTheLastOneClosesGetsADialogThatStays) {
    GotCoinsScreens screens;
    auto& driver = screens.driver;
    // A second grant waiting for the first confirmation, as a queued
    // purchase does.
    engine::ScopedSubscription next(screens.Popup().OnGotCoinsClosed, [&screens, &next] {
        // Unsubscribes before showing the next grant. Otherwise closing the 777 dialog with the
        // back key below would raise this handler again and show it once more.
        next.Reset();
        screens.Popup().Show(777);
    });
    screens.Show(1000);
    driver.Tap(GotCoinsPopup::CloseButtonName);
    driver.StepSeconds(0.5f);

    EXPECT_EQ(screens.closes, 1);
    EXPECT_TRUE(driver.IsVisible(GotCoinsPopup::DialogName));
    EXPECT_TRUE(screens.Popup().IsShown());
    EXPECT_EQ(screens.Shown(), "You just received\n<color=yellow>777</color><sprite=0>");
    // One dialog is left: the grant shown from inside the close event was not swept away with the
    // dialog that was closing.
    EXPECT_EQ(screens.Made(), 1);

    driver.PressBack();
    EXPECT_EQ(screens.closes, 2);
    EXPECT_FALSE(screens.Popup().IsShown());
}

}  // namespace
}  // namespace paigow::economy
