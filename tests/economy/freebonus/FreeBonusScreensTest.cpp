/*
 * Checks that the indicator and the invitation agree with the state of the bonus: connecting,
 * claimable or counting down. Each test builds a Screens, fetches the server's time when it wants
 * the bonus to open, raises payoutHandled in place of the table and steps frames before it looks
 * at the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "economy/freebonus/CollectFreeCoinsPopup.h"
#include "economy/freebonus/FreeBonus.h"
#include "economy/freebonus/FreeBonusButton.h"
#include "economy/freebonus/FreeBonusCheckup.h"
#include "economy/freebonus/FreeBonusDevice.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "shell/StandardPopup.h"

namespace paigow::economy {
namespace free_bonus_screens_test {

using test::FreeBonusDevice;

// The lobby's indicator and the table's invitation on one screen; the
// payout is the table's event, raised by the test.
struct Screens {
    // The popup support is provided before the invitation is built, and the checkup gets its popup
    // before it starts to watch the payouts. No server time is fetched here, so each test starts
    // in the connecting state.
    Screens() {
        shell::StandardPopup::ProvideTo(device.Context());
        engine::Node& canvas = device.driver.Scenes().PersistentScene().CreateRoot("Canvas");
        canvas.SetSize(1950, 900);
        FreeBonusButton::Build(canvas, 0, 300);
        invitation = &CollectFreeCoinsPopup::Build(canvas);
        invitation->openShop = [this] { ++shopsOpened; };
        checkup = &canvas.AddChild("FreeBonusCheckup").AddBehaviour<FreeBonusCheckup>();
        checkup->collectPopup = invitation;
        checkup->Watch(payoutHandled);
        device.driver.Step();
    }
    engine::HeadlessDriver& Driver() { return device.driver; }
    std::string Indicator() { return Driver().Get(FreeBonusButton::TextName).Text(); }
    bool Invited() { return Driver().IsVisible(CollectFreeCoinsPopup::NodeName); }

    // Declared first, since the constructor builds everything else in this device's scenes. The
    // two pointers below are borrowed from nodes there and are not deleted here.
    FreeBonusDevice device;
    engine::Event<> payoutHandled;
    CollectFreeCoinsPopup* invitation = nullptr;
    FreeBonusCheckup* checkup = nullptr;
    int shopsOpened = 0;
};

TEST(FreeBonusScreens, SayConnectingAndInviteNobodyUntilTheServerTime) {
    Screens screens;
    EXPECT_EQ(screens.Indicator(), "Connecting...");
    EXPECT_FALSE(screens.Driver().IsVisible("FreeBonusActive"));
    // Nothing has been collected yet, so only the missing server time can hold the invitation
    // back.
    screens.payoutHandled.Raise();
    screens.Driver().Step();
    EXPECT_FALSE(screens.Invited());

    screens.device.ReceiveServerTime();
    screens.Driver().Step();
    EXPECT_TRUE(screens.Driver().IsVisible("FreeBonusActive"));
    // With no collection stored the remaining time is 0 seconds, written as 0:00:00 with each part
    // in its own fixed-width tag.
    EXPECT_EQ(screens.Indicator(),
              "Next Reward:\n<mspace=0.7em>0</mspace>:<mspace=0.7em>00</mspace>:"
              "<mspace=0.7em>00</mspace>");
}

TEST(FreeBonusScreens, InviteOncePerVisitAndOpenTheShopWithoutPaying) {
    Screens screens;
    screens.device.ReceiveServerTime();
    screens.payoutHandled.Raise();
    screens.Driver().Step(20);
    ASSERT_TRUE(screens.Invited());
    EXPECT_EQ(screens.Driver().Get(CollectFreeCoinsPopup::InfoTextName).Text(),
              "Get your FREE <color=yellow>100,000</color><sprite=0>");
    screens.Driver().Tap(CollectFreeCoinsPopup::CollectButtonName);
    screens.Driver().StepSeconds(0.5f);
    EXPECT_EQ(screens.shopsOpened, 1);
    EXPECT_FALSE(screens.Invited());
    // Tapping the button only calls openShop. The bonus stays claimable, so the invitation itself
    // has not used it up.
    EXPECT_TRUE(FreeBonus(screens.device.Context()).IsClaimable());

    // The next payout of the same visit does not ask again.
    screens.payoutHandled.Raise();
    screens.Driver().Step(20);
    EXPECT_FALSE(screens.Invited());
}

TEST(FreeBonusScreens, CountDownOnceCollected) {
    Screens screens;
    screens.device.ReceiveServerTime();
    FreeBonus(screens.device.Context()).Claimed();
    screens.Driver().Step();
    EXPECT_FALSE(screens.Driver().IsVisible("FreeBonusActive"));
    // One frame after the claim the text still shows the full 7200 seconds, 2:00:00.
    EXPECT_EQ(screens.Indicator(),
              "Next Reward:\n<mspace=0.7em>2</mspace>:<mspace=0.7em>00</mspace>:"
              "<mspace=0.7em>00</mspace>");
    // The server's time is known here, so it is the running countdown that keeps this payout from
    // inviting.
    screens.payoutHandled.Raise();
    screens.Driver().Step();
    EXPECT_FALSE(screens.Invited());
}

}  // namespace free_bonus_screens_test
}  // namespace paigow::economy
