/*
 * Plays a special offer through the whole game, from the operator's entry to the paid chips. The
 * fixture logs in first, because an offer is made for a known player. A test then puts an offer on
 * the service and opens the lobby, whose handler fetches it, and afterwards checks the dialog, the
 * lobby button, the stored pack and the balance. Tests that expect the dialog at once call
 * WaitForStore before OpenLobby, since an offer is not shown while the store is still loading.
 */
#include "economy/liveops/SpecialOfferPopup.h"

#include <gtest/gtest.h>

#include <string>

#include "economy/freebonus/GotCoinsPopup.h"
#include "economy/liveops/GrabEventHandler.h"
#include "economy/liveops/LiveOpsDevice.h"
#include "economy/liveops/LiveOpsPackData.h"
#include "economy/liveops/SpecialOfferLobbyButton.h"
#include "economy/purchase/PurchaseManager.h"
#include "platform/TestPurchasePopup.h"
#include "save/ChipsEarnedType.h"
#include "save/GlobalsAccessor.h"

namespace paigow::economy {
namespace special_offer_test {

using liveops_test::LiveOpsDevice;
using Removal = liveops_test::LiveOpsTransport::Removal;
using Popup = SpecialOfferPopup;

constexpr const char* OfferKey = "GrabEvent_SpecialOffer";
// The service keeps this as the text "liveops_4_99;25;7", the form that ServerValue and the stored
// pack show.
constexpr const char* Offer499 = R"({"pack":"liveops_4_99","bonus":25,"id":7})";
constexpr int Purchase = static_cast<int>(save::ChipsEarnedType::Purchase);

class SpecialOfferTest : public testing::Test {
protected:
    // Takes the setup as a parameter so that a derived fixture can change the store before the
    // device is built.
    explicit SpecialOfferTest(LiveOpsDevice::Setup setup = {}) : device(setup) {
        device.LogIn();
    }

    bool OfferShown() { return device.Visible(Popup::NodeName); }
    std::string Plain(std::string_view name) { return device.driver.Get(name).PlainText(); }
    LiveOpsPackData Pack() { return LiveOpsPackData(device.Context()); }
    // Counts entries and not amounts, so a second payment shows up whatever its size.
    int PurchaseCredits() {
        int count = 0;
        for (const auto& credit : device.credits) count += credit.second == Purchase ? 1 : 0;
        return count;
    }
    // A purchase takes two taps: the offer's button brings up the test store's own dialog, and the
    // button there confirms it.
    void Buy() {
        device.driver.Tap(Popup::BuyButtonName);
        ASSERT_TRUE(device.driver.StepUntil(
            [this] { return device.Visible(platform::TestPurchasePopup::NodeName); }));
        device.driver.Tap(platform::TestPurchasePopup::BuyButtonName);
        // The receipt is checked by the service on its own thread.
        device.driver.StepUntilAnswered([this] { return !OfferShown(); });
        // The dialog has closed by now; this extra second lets the steps that follow a purchase
        // finish before a test looks at them.
        device.driver.StepSeconds(1);
    }

    LiveOpsDevice device;
};

TEST_F(SpecialOfferTest, AnOperatorOfferOpensItsDialogAndTheLobbysButton) {
    device.WaitForStore();
    device.Offer(Offer499);
    device.OpenLobby();

    ASSERT_TRUE(OfferShown());
    EXPECT_EQ(device.Text(Popup::BaseCoinsTextName), "<s>5,000,000</s><sprite=0>");
    EXPECT_EQ(device.Text(Popup::BonusTextName), "+ 25% BONUS");
    EXPECT_EQ(Plain(Popup::NewCoinsTextName), "6,250,000");
    EXPECT_EQ(Plain(Popup::BuyButtonLabelName), "$4.99");
    EXPECT_EQ(device.Text(Popup::TimerTextName), "23:59:59");
    EXPECT_EQ(device.driver.Get(Popup::CoinIconName).Image(), Popup::DefaultCoinIcons[0]);
    EXPECT_TRUE(device.Visible(Popup::BuyButtonName));
    EXPECT_TRUE(device.Context().Service<save::GlobalsAccessor>().HasSeenLiveOpsPack());
    // The handler has removed the offer from the service, so from here on the pack stored on the
    // device is the one that counts.
    EXPECT_FALSE(device.ServerValue(OfferKey));
    EXPECT_EQ(Pack().CurrentLiveOpsPack(), "liveops_4_99;25;7");

    device.driver.Tap(Popup::CloseButtonName);
    device.driver.Step(3);
    ASSERT_TRUE(device.Visible(SpecialOfferLobbyButton::NodeName));
    device.Advance(3600);
    device.driver.Step();
    // One hour off the day leaves 82,800 seconds, shown as 23:00:00.
    EXPECT_EQ(device.Text(SpecialOfferLobbyButton::TimerTextName), "23:00:00");
    device.driver.Tap(SpecialOfferLobbyButton::NodeName);
    EXPECT_TRUE(OfferShown());
    device.driver.Tap(Popup::CloseButtonName);
    // The 24 hours are over: the button goes, and the offer is sold no more.
    device.Advance(86400);
    device.driver.Step();
    EXPECT_FALSE(device.Visible(SpecialOfferLobbyButton::NodeName));
}

TEST_F(SpecialOfferTest, ABoughtOfferPaysTheChipsItShowedOnceAndEnds) {
    device.WaitForStore();
    device.Offer(Offer499);
    device.OpenLobby();
    // Read after the lobby has opened, so the difference holds only what the purchase adds.
    const double before = device.Money();
    Buy();

    // The offer's 6,250,000, not the catalogue's 12,500,000 for the pack.
    EXPECT_EQ(device.Money(), before + 6'250'000);
    EXPECT_EQ(PurchaseCredits(), 1);
    EXPECT_TRUE(device.Visible(GotCoinsPopup::DialogName));
    EXPECT_NE(device.driver.Get(GotCoinsPopup::CoinTextName).PlainText().find("6,250,000"),
              std::string::npos);
    EXPECT_FALSE(Pack().PackIsActive());
    EXPECT_FALSE(device.Visible(SpecialOfferLobbyButton::NodeName));
    EXPECT_TRUE(device.Context().Service<save::GlobalsAccessor>().FirstPurchaseDone());
    // Three more seconds give a repeated payment time to arrive; the balance must not move again.
    device.driver.StepSeconds(3);
    EXPECT_FALSE(device.Purchases().IsPurchasePending());
    EXPECT_EQ(device.Money(), before + 6'250'000);
}

// While the dialog is open the second offer stays on the service untouched, so the purchase pays
// the 6,250,000 chips on show.
TEST_F(SpecialOfferTest, ANewOfferWhileTheDialogIsOpenChangesNeitherWhatItShowsNorWhatItSells) {
    device.WaitForStore();
    device.Offer(Offer499);
    device.OpenLobby();
    ASSERT_TRUE(OfferShown());
    device.Offer(R"({"pack":"liveops_99_99","bonus":100,"id":8})");
    device.FocusChange();

    EXPECT_EQ(Plain(Popup::NewCoinsTextName), "6,250,000");
    EXPECT_EQ(device.ServerValue(OfferKey), "liveops_99_99;100;8");
    const double before = device.Money();
    Buy();
    EXPECT_EQ(device.Money(), before + 6'250'000);

    // The new offer comes with the next round, and its own 24 hours.
    device.driver.Tap(GotCoinsPopup::CollectButtonName);
    device.FocusChange();
    ASSERT_TRUE(OfferShown());
    // A bonus of 100 percent doubles the 100,000,000 base coins.
    EXPECT_EQ(Plain(Popup::NewCoinsTextName), "200,000,000");
    EXPECT_EQ(device.driver.Get(Popup::CoinIconName).Image(), Popup::DefaultCoinIcons[3]);
    EXPECT_EQ(Pack().RemainingSecond(), 86'400);
}

TEST_F(SpecialOfferTest, AnOfferWhoseRemovalFailsKeepsItsFirstDay) {
    device.WaitForStore();
    device.Offer(Offer499);
    // Removals fail before they reach the service, so each round finds the same offer there again.
    device.transport->offerRemoval = Removal::Fail;
    device.OpenLobby();
    ASSERT_TRUE(OfferShown());
    device.driver.Tap(Popup::CloseButtonName);
    device.Advance(3600);
    for (int i = 0; i < 4; ++i) device.FocusChange();

    EXPECT_EQ(device.ServerValue(OfferKey), "liveops_4_99;25;7");
    EXPECT_EQ(Pack().RemainingSecond(), 82'800);
    // Shown once; read again, it is the offer the player holds already.
    EXPECT_FALSE(OfferShown());
    // One removal when the lobby opens and two for each of the four focus changes, which raise a
    // loss and a gain: 1 + 4 * 2 = 9.
    EXPECT_EQ(device.transport->offerRemovals, 9);
    EXPECT_TRUE(device.Visible(SpecialOfferLobbyButton::NodeName));
}

class SlowStore : public SpecialOfferTest {
protected:
    // The store needs 20 seconds for its products, far longer than opening the lobby takes.
    SlowStore() : SpecialOfferTest({.storeLoadSeconds = 20}) {}
};

TEST_F(SlowStore, AnOfferReadBeforeTheStoreIsReadyIsShownOnceItIs) {
    device.Offer(Offer499);
    device.OpenLobby();
    ASSERT_FALSE(device.Purchases().isReady);
    EXPECT_FALSE(OfferShown());
    // Gives the handler another round while the store still loads; it must not lead to a second
    // showing later.
    device.FocusChange();
    device.driver.StepSeconds(21);
    ASSERT_TRUE(device.Purchases().isReady);
    EXPECT_TRUE(OfferShown());
    EXPECT_EQ(Plain(Popup::BuyButtonLabelName), "$4.99");
    // Counts the log lines that begin with ShowLog, because a visible dialog alone would not tell
    // one showing from two.
    int shows = 0;
    for (const auto& line : device.driver.LogLines())
        shows += line.text.rfind(Popup::ShowLog, 0) == 0 ? 1 : 0;
    EXPECT_EQ(shows, 1);
}

}  // namespace special_offer_test
}  // namespace paigow::economy
