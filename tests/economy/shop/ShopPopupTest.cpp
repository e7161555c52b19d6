/*
 * Drives the shop popup on a headless device and checks the balance, the analytics events, the
 * dialogs and which buttons can be seen. ShopDevice installs the services, waits for the store's
 * first answer and builds the popup last; a test then calls Open, acts through taps, raised events
 * or Buy, and reads the result through Money, Events and Visible. Dialogs and answers arrive over
 * stepped frames, so the helpers step or wait before a test looks. The cases cover store and
 * network state on the tiles, purchases paid and refused, the timed free bonus and the rewarded
 * video.
 */
#include "economy/shop/ShopPopupNew.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/AnalyticsSink.h"
#include "economy/FirebaseInitializer.h"
#include "economy/IAdManager.h"
#include "economy/Orvane.h"
#include "economy/freebonus/FreeBonusDevice.h"
#include "economy/freebonus/GotCoinsPopup.h"
#include "economy/freebonus/GotCoinsPopupService.h"
#include "economy/purchase/PendingPurchaseCheck.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopItems.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/RecordingAnalyticsSink.h"
#include "platform/TestPurchasePopup.h"
#include "platform/TestStorePurchaseHandler.h"
#include "save/CloudTransport.h"
#include "save/GlobalsAccessor.h"
#include "shell/StandardPopup.h"
#include "shell/scenes/LoaderCanvas.h"

namespace paigow::economy {
namespace shop_popup_test {

using platform::TestPurchasePopup;
using Shop = ShopPopupNew;

// The constructor of ShopDevice sets this balance, so expected totals are written as Balance plus
// a reward: after pack1 it is 50,000 + 2,500,000 = 2,550,000.
constexpr double Balance = 50'000;
// Left out of the store's answer, as a store sometimes leaves a product out.
constexpr std::string_view MissingProduct = "pack6";

// The name is built from the popup's own ModuleName, so the tests follow its naming. The suffix
// alone separates the button that can be bought from the grey one of BuyInactiveName.
std::string BuyName(std::string_view product) {
    return Shop::ModuleName(product) + "Buy";
}
std::string BuyInactiveName(std::string_view product) {
    return Shop::ModuleName(product) + "BuyInactive";
}

// The advertisement manager the shop will have: its video is ready when the
// test says so, and it tells what the shop asked of it.
class FakeAdManager final : public IAdManager {
public:
    bool IsInterstitialAdReady() override { return false; }
    void ShowInterstitialAd() override {}
    engine::Event<>& OnInterstitialAdClosedEvent() override { return closed; }
    // Changing ready tells nobody by itself; a test also has to raise OnVideoAvailabilityChanged
    // for a listener to hear of it.
    bool IsUnskippableVideoAdReady() override { return ready; }
    // Counts the request and ends there. The opened, finished or aborted event comes when the test
    // raises it, which lets the test look at the loader in between.
    void ShowUnskippableVideoAd() override { ++shown; }

    bool ready = false;
    int shown = 0;
    engine::Event<> closed;
};

// Both flags default to the ordinary case, so a test names just the one it turns off, as in
// ShopDevice({.serverTime = false}).
struct Setup {
    bool storeOpen = true;
    bool serverTime = true;
};

// A player's device with the shop in front of it: the game's own cloud
// service in this process, the test store, the purchase manager, the
// got-coins dialog and the blocking loader, as the game has them.
class ShopDevice {
public:
    explicit ShopDevice(Setup setup = {}) {
        engine::Context& context = Context();
        auto recording = std::make_unique<platform::RecordingAnalyticsSink>();
        // The pointer is taken before the move below hands ownership of the sink to the context.
        analytics = recording.get();
        context.Provide<AnalyticsSink>(std::move(recording));
        FirebaseInitializer::StartService(context);
        // The dependency status is answered by hand, after StartService and before the store and
        // the shop exist.
        analytics->Answer(AnalyticsSink::DependencyStatus::Available);
        shell::StandardPopup::ProvideTo(context);
        GotCoinsPopupService::ProvideTo(context);
        // The free bonus test turns this off and calls ReceiveServerTime itself once the shop is
        // open, to see the popup in both states.
        if (setup.serverTime) device.ReceiveServerTime();
        context.Service<save::GlobalsAccessor>().SetMoney(Balance);

        engine::Scene& persistent = device.driver.Scenes().PersistentScene();
        loader = &shell::LoaderCanvas::Build(persistent.CreateRoot("LoaderCanvas"));
        platform::TestStorePurchaseHandler::Settings settings;
        // The store needs a moment to load, which is why the constructor has to step further down.
        // The delay stays well under the 0.5 seconds after which ShopOpening expects the spinner
        // to be gone.
        settings.loadSeconds = 0.1f;
        settings.open = setup.storeOpen;
        platform::TestStorePurchaseHandler::Install(context, device.driver.Scenes(), settings);
        persistent.CreateRoot("PendingPurchaseCheck").AddBehaviour<PendingPurchaseCheck>();
        PurchaseConfiguration configuration;
        // Copies the catalogue without MissingProduct. The purchase manager is therefore never
        // configured with pack6, and its tile has to turn out grey.
        for (const ProductConfiguration& product : ShopItems::ProductConfigurations())
            if (product.id != MissingProduct)
                configuration.productConfigurations.push_back(product);
        Purchases().Init(configuration);
        // Either flag ends the wait, because a closed store is one of the cases under test and
        // need not become ready.
        device.driver.StepUntil([this] { return Purchases().isReady || Purchases().isFailed; });

        engine::Node& popups = persistent.CreateRoot("ShopPopups");
        popups.SetSize(1950, 900);
        shop = &Shop::Build(popups);
        device.driver.Step();
    }

    engine::Context& Context() { return device.Context(); }
    engine::HeadlessDriver& Driver() { return device.driver; }
    PurchaseManager& Purchases() { return Orvane(Context()).purchase(); }
    double Money() { return Context().Service<save::GlobalsAccessor>().Money(); }
    bool Visible(std::string_view name) { return Driver().IsVisible(name); }
    int Events(std::string_view name) {
        int count = 0;
        // Counts exact names over the whole recording, so tests compare with an absolute number
        // and need no count from before.
        for (const auto& event : analytics->Events()) count += event.name == name ? 1 : 0;
        return count;
    }

    void GoOffline() {
        // Removes the transport and then lets time pass for the game to notice. Call it before
        // Open when the popup should open offline.
        Context().Remove<save::CloudTransport>();
        Driver().StepSeconds(2.5f);
    }
    void Open() {
        shop->OnLobbyShopButtonPressed();
        Driver().Step();
    }
    // Taps a tile and answers the checkout with button.
    void Buy(std::string_view product, std::string_view button) {
        // A failed ASSERT in here ends Buy and not the test that called it, so the expectations
        // after the call still run. The loader has to be up right after the tap, before the
        // checkout appears.
        Driver().Tap(BuyName(product));
        ASSERT_TRUE(loader->IsActive());
        ASSERT_TRUE(Driver().StepUntil([this] { return Visible(TestPurchasePopup::NodeName); }));
        Driver().Tap(button);
        // The receipt is checked by the service on its own thread.
        Driver().StepUntilAnswered([this] { return !loader->IsActive(); });
        // The extra second leaves time for the confirmation dialog to show, and for an unwanted
        // second credit to become visible.
        Driver().StepSeconds(1);
    }

    // The pointers below refer to objects in this device's context and scenes. They own nothing
    // and are valid no longer than the device.
    test::FreeBonusDevice device;
    platform::RecordingAnalyticsSink* analytics = nullptr;
    shell::LoaderCanvas* loader = nullptr;
    Shop* shop = nullptr;
};

// The fields online and storeOpen are the inputs; spinner and buyable are what the opened shop has
// to show for them.
struct OpeningCase {
    const char* name;
    bool online;
    bool storeOpen;
    bool spinner;
    bool buyable;
};

class ShopOpening : public testing::TestWithParam<OpeningCase> {};

TEST_P(ShopOpening, ShowsTheStoreStateAndGreysWhatCannotBeBought) {
    const OpeningCase& c = GetParam();
    ShopDevice device({.storeOpen = c.storeOpen});
    // The network goes after the device is built, so in OfflineReady the store has answered
    // already and the tiles must still be grey: being offline outweighs a ready store.
    if (!c.online) device.GoOffline();
    device.Open();

    ASSERT_TRUE(device.Visible(Shop::NodeName));
    // The spinner turns while the store is asked again, and stops with its
    // answer.
    EXPECT_EQ(device.Visible(Shop::ActivityIndicatorName), c.spinner);
    device.Driver().StepSeconds(0.5f);
    EXPECT_FALSE(device.Visible(Shop::ActivityIndicatorName));
    for (const std::string& product : Shop::ShopProducts()) {
        const bool buyable = c.buyable && product != MissingProduct;
        EXPECT_EQ(device.Visible(BuyName(product)), buyable) << product;
        // One button of each pair must show and the other must not. With buyable true the grey one
        // has to be hidden, with false it has to be visible.
        EXPECT_NE(device.Visible(BuyInactiveName(product)), buyable) << product;
    }
    // The product the store left out keeps the catalogue's price.
    EXPECT_EQ(device.Driver().Get(BuyInactiveName(MissingProduct) + "Label").PlainText(), "$99.99");
    if (!c.online) {
        EXPECT_EQ(device.Driver().Text(Shop::CollectCoinsCooldownTextName), Shop::OfflineText);
    }
}

// The spinner is expected in one row, an unready store with the network up. The lambda turns the
// name field into the test's suffix.
INSTANTIATE_TEST_SUITE_P(OnlineByStore, ShopOpening,
                         testing::Values(OpeningCase{"OnlineReady", true, true, false, true},
                                         OpeningCase{"OnlineNotReady", true, false, true, false},
                                         OpeningCase{"OfflineReady", false, true, false, false},
                                         OpeningCase{"OfflineNotReady", false, false, false,
                                                     false}),
                         [](const auto& one) { return std::string(one.param.name); });

TEST(ShopPurchase, CreditsABoughtPackOnceWithItsEventAndConfirmation) {
    ShopDevice device;
    device.Open();
    device.Buy("pack1", TestPurchasePopup::BuyButtonName);

    EXPECT_DOUBLE_EQ(device.Money(), Balance + 2'500'000);
    EXPECT_EQ(device.Events("purchase"), 1);
    EXPECT_TRUE(device.Visible(GotCoinsPopup::DialogName));
    // Searches for the amount inside the text, so other characters may stand around it.
    EXPECT_NE(device.Driver().Text(GotCoinsPopup::CoinTextName).find("2,500,000"),
              std::string::npos);
    EXPECT_FALSE(device.loader->IsActive());
    EXPECT_FALSE(device.Visible(Shop::InfoNoPurchaseName));
    // Nothing is left for the pending check to pay a second time.
    device.Driver().StepSeconds(3);
    EXPECT_DOUBLE_EQ(device.Money(), Balance + 2'500'000);
    EXPECT_FALSE(device.Purchases().IsPurchasePending());
}

// The parameter is the node name of the checkout button that Buy taps.
class ShopPurchaseRefused : public testing::TestWithParam<std::string_view> {};

// Cancel, decline and pay later must look alike once Buy returns. Paying later belongs here
// because nothing may be credited before the money has come.
TEST_P(ShopPurchaseRefused, LeavesTheBalanceAndTakesTheLoaderDown) {
    ShopDevice device;
    device.Open();
    device.Buy("pack2", GetParam());

    EXPECT_DOUBLE_EQ(device.Money(), Balance);
    EXPECT_FALSE(device.loader->IsActive());
    EXPECT_FALSE(device.Visible(GotCoinsPopup::DialogName));
    EXPECT_EQ(device.Events("purchase"), 0);
    // The shop can be closed and used again.
    EXPECT_TRUE(device.Visible(BuyName("pack2")));
}

INSTANTIATE_TEST_SUITE_P(CancelDeclineLater, ShopPurchaseRefused,
                         testing::Values(TestPurchasePopup::CancelButtonName,
                                         TestPurchasePopup::DeclineButtonName,
                                         TestPurchasePopup::PayLaterButtonName));

TEST(ShopFreeBonus, WaitsForTheServerTimeThenPaysADoubleTapOnce) {
    ShopDevice device({.serverTime = false});
    device.Open();
    // Until the server time is known the bonus cannot be offered, so a text takes the place of the
    // button.
    EXPECT_FALSE(device.Visible(Shop::CollectCoinsButtonName));
    EXPECT_EQ(device.Driver().Text(Shop::CollectCoinsCooldownTextName), "Connecting...");

    device.device.ReceiveServerTime();
    device.Driver().Step();
    ASSERT_TRUE(device.Visible(Shop::CollectCoinsButtonName));
    EXPECT_EQ(device.Driver().Get(std::string(Shop::CollectCoinsButtonName) + "Label").Text(),
              "COLLECT\n100,000<sprite=0>");
    // Two presses arriving in one frame.
    engine::Node& collect = device.Driver().Get(Shop::CollectCoinsButtonName);
    // Raising the event directly bypasses the driver, so no frame passes between the presses. The
    // balance must become 50,000 + 100,000 = 150,000, not 250,000.
    collect.OnClick().Raise();
    collect.OnClick().Raise();
    device.Driver().Step(30);

    EXPECT_DOUBLE_EQ(device.Money(), Balance + 100'000);
    EXPECT_EQ(device.Events("bonus_collected"), 1);
    EXPECT_TRUE(device.Visible(GotCoinsPopup::DialogName));
    EXPECT_FALSE(device.Visible(Shop::CollectCoinsButtonName));
    EXPECT_EQ(device.Driver().Text(Shop::CollectCoinsCooldownTextName), "2:00:00");
}

TEST(ShopRewardedVideo, IsGreyWithoutAnAdManager) {
    // ShopDevice provides no IAdManager, so the popup has to open without one and show the grey
    // button.
    ShopDevice device;
    device.Open();
    EXPECT_FALSE(device.Visible(Shop::WatchVideoButtonName));
    EXPECT_TRUE(device.Visible(Shop::WatchVideoInactiveName));
}

TEST(ShopRewardedVideo, PaysAWatchedVideoAndNothingForAnAbortedOne) {
    ShopDevice device;
    auto ads = std::make_unique<FakeAdManager>();
    FakeAdManager& fake = *ads;
    // Provided after the popup was built and before Open, so the shop has to find a manager that
    // was not there at Build.
    device.Context().Provide<IAdManager>(std::move(ads));
    device.Open();
    EXPECT_TRUE(device.Visible(Shop::WatchVideoInactiveName));

    // The flag is set before the event is raised, so a listener that asks whether a video is ready
    // gets the new answer.
    fake.ready = true;
    fake.OnVideoAvailabilityChanged.Raise(true);
    ASSERT_TRUE(device.Visible(Shop::WatchVideoButtonName));
    EXPECT_EQ(device.Driver().Get(std::string(Shop::WatchVideoButtonName) + "Label").Text(),
              "WATCH AD\n10,000<sprite=0>");

    device.Driver().Tap(Shop::WatchVideoButtonName);
    EXPECT_EQ(fake.shown, 1);
    EXPECT_TRUE(device.loader->IsActive());
    // The abort must leave the button usable, since the same button is tapped again below.
    fake.OnUnskippableVideoAdAborted.Raise();
    EXPECT_FALSE(device.loader->IsActive());
    EXPECT_DOUBLE_EQ(device.Money(), Balance);
    EXPECT_TRUE(device.Driver().LogContains("Video Ad Aborted"));

    device.Driver().Tap(Shop::WatchVideoButtonName);
    // Opening the video takes the loader down, but the chips wait for the finished event.
    fake.OnUnskippableVideoAdOpened.Raise();
    EXPECT_FALSE(device.loader->IsActive());
    fake.OnUnskippableVideoAdFinished.Raise();
    device.Driver().Step(30);
    EXPECT_DOUBLE_EQ(device.Money(), Balance + Shop::WatchAdChips);
    EXPECT_TRUE(device.Visible(GotCoinsPopup::DialogName));
}

}  // namespace shop_popup_test
}  // namespace paigow::economy
