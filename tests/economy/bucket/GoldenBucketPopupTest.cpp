/*
 * Runs a golden bucket purchase from the lobby through the dialog and the test store to the
 * payout, with the cloud service inside the process. The tests set the bucket, then buy, ask for
 * another product or change the scene, and compare balance and bucket before and after. An open
 * dialog listens to the purchase manager, so they also check that no listener or shared instance
 * outlives its scene. Store and cloud answer later, which is why the driver is stepped until a
 * condition holds.
 */
#include "economy/bucket/GoldenBucketMaxedOutPopup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "economy/Orvane.h"
#include "economy/bucket/BucketHandler.h"
#include "economy/bucket/GoldenBucketInfoPopup.h"
#include "economy/bucket/LobbyGoldenBucket.h"
#include "economy/purchase/PendingPurchaseCheck.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopItems.h"
#include "engine/Context.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/InProcessCloudTransport.h"
#include "platform/TestPurchasePopup.h"
#include "platform/TestStorePurchaseHandler.h"
#include "save/CloudTransport.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabTestCloud.h"
#include "shell/StandardPopup.h"

namespace paigow::economy {
namespace golden_bucket_popup_test {

using Checkout = platform::TestPurchasePopup;
using Popup = GoldenBucketMaxedOutPopup;

// The built-in cap of the smallest bucket, and so the chips that bucket1 pays when full.
constexpr double FullSmallBucket = 250000;
// Ten times the full bucket, so a pack paid as a bucket cannot pass for the right sum.
constexpr double Pack1Chips = 2'500'000;
constexpr const char* BucketScene = "BucketScene";
constexpr const char* OtherScene = "OtherScene";

// A game logged in to its own cloud service, with the test store open, a
// lobby with the bucket and its dialogs.
class GoldenBucketPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Context& context = driver.GetContext();
        platform::InProcessCloudTransport::ProvideTo(context, cloud.Service());
        shell::StandardPopup::ProvideTo(context);
        bool loggedIn = false;
        // This only starts the login. The answer sets the flag during later steps, and a failed
        // assertion in SetUp makes the test body be skipped.
        context.Service<save::PlayFabClientAPI>().LoginWithAndroidDeviceID(
            "bucket-device", "Test Device", [&](const save::LoginResult&) { loggedIn = true; },
            [](const save::PlayFabError& error) { FAIL() << error.Report(); });
        ASSERT_TRUE(save::test::StepUntil(driver, [&] { return loggedIn; }));
        platform::TestStorePurchaseHandler::Settings settings;
        settings.loadSeconds = 0.1f;
        platform::TestStorePurchaseHandler::Install(context, driver.Scenes(), settings);
        // Placed in the persistent scene, so it still pays unclaimed deliveries after a scene
        // change has taken the lobby away.
        driver.Scenes()
            .PersistentScene()
            .CreateRoot("PendingPurchaseCheck")
            .AddBehaviour<PendingPurchaseCheck>();
        PurchaseConfiguration configuration;
        configuration.productConfigurations = ShopItems::ProductConfigurations();
        Purchases().Init(configuration);
        ASSERT_TRUE(save::test::StepUntil(driver, [this] { return Purchases().isReady; }));

        BucketHandler::Install(context);
        driver.RegisterScene(BucketScene, [](engine::Scene& scene) {
            engine::Node& canvas = scene.CreateRoot("LobbyCanvas");
            canvas.SetSize(1950, 900);
            LobbyGoldenBucket::Build(canvas, 0, 0);
            engine::Node& popups = scene.CreateRoot("PopupCanvas");
            popups.SetSize(1950, 900);
            Popup::Build(popups);
            GoldenBucketInfoPopup::Build(popups);
        });
        driver.RegisterScene(OtherScene, [](engine::Scene& scene) { scene.CreateRoot("Empty"); });
        driver.LoadScene(BucketScene);
        driver.Step();
    }
    // The transport was made from cloud.Service(), so it is taken out while the driver and the
    // cloud both still exist.
    void TearDown() override { driver.GetContext().Remove<save::CloudTransport>(); }

    PurchaseManager& Purchases() { return Orvane(driver.GetContext()).purchase(); }
    BucketHandler& Bucket() { return driver.GetContext().Service<BucketHandler>(); }
    double Money() { return driver.GetContext().Service<save::GlobalsAccessor>().Money(); }
    // Works only while the lobby scene is loaded. A failed check here leaves this helper alone,
    // and the calling test goes on.
    void OpenDialog() {
        driver.Tap(LobbyGoldenBucket::NodeName);
        driver.Step(30);
        ASSERT_TRUE(driver.IsVisible(Popup::NodeName));
    }
    // The checkout may appear some steps after the purchase was asked for, so it is awaited before
    // its button is tapped.
    void Approve() {
        ASSERT_TRUE(
            save::test::StepUntil(driver, [this] { return driver.IsVisible(Checkout::NodeName); }));
        driver.Tap(Checkout::BuyButtonName);
    }
    // Answers come from the service's thread: give them real time.
    void Settle() {
        // Sixty rounds of 5 ms make at least 0.3 seconds. There is no condition to stop at, so a
        // wrong second payout gets time to arrive too.
        for (int i = 0; i < 60; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            driver.Step();
        }
    }

    // Declared before the driver and so destroyed after it.
    save::test::PlayFabTestCloud cloud;
    engine::HeadlessDriver driver;
};

TEST_F(GoldenBucketPopupTest, BuyingTheFullBucketPaysItsValueOnceAndEmptiesIt) {
    Bucket().SetBucketValue(FullSmallBucket);
    const double before = Money();
    OpenDialog();
    EXPECT_EQ(driver.Text(Popup::CoinAmountName), "250,000");
    EXPECT_TRUE(driver.IsVisible(Popup::MaxBadgeName));
    // The label is a node of its own, named after the button with "Label" added.
    EXPECT_EQ(driver.Text(std::string(Popup::BuyButtonName) + "Label"),
              Purchases().FindProduct("bucket1")->price);

    driver.Tap(Popup::BuyButtonName);
    EXPECT_TRUE(driver.IsVisible(Popup::LoaderName));
    Approve();
    ASSERT_TRUE(
        save::test::StepUntil(driver, [this] { return !driver.IsVisible(Popup::NodeName); }));
    Settle();

    // The payout has to take the value before the bucket is emptied; the other way round only the
    // minimum would be paid.
    EXPECT_DOUBLE_EQ(Money() - before, FullSmallBucket);
    EXPECT_DOUBLE_EQ(Bucket().BucketValue(), Bucket().MinValue());
    EXPECT_FALSE(Purchases().IsPurchasePending());
    EXPECT_TRUE(driver.GetContext().Service<save::GlobalsAccessor>().FirstPurchaseDone());
}

TEST_F(GoldenBucketPopupTest, APackBoughtWhileTheDialogIsOpenLeavesTheBucketAlone) {
    Bucket().SetBucketValue(FullSmallBucket);
    const double before = Money();
    // Opening makes the dialog listen to the purchase manager, so it hears of the pack as well and
    // has to leave alone what is not its bucket.
    OpenDialog();
    // Another screen asks for a pack: the shop, or the store's own retry.
    Purchases().BuyProduct("pack1", "shop");
    Approve();
    Settle();
    ASSERT_FALSE(Purchases().IsPurchasePending());

    EXPECT_DOUBLE_EQ(Bucket().BucketValue(), FullSmallBucket);
    EXPECT_TRUE(driver.IsVisible(Popup::NodeName));
    // Paid once, by the check of deliveries nobody claimed, as a pack.
    EXPECT_DOUBLE_EQ(Money() - before, Pack1Chips);
}

TEST_F(GoldenBucketPopupTest, ADialogDestroyedByASceneChangeLeavesNoListenerBehind) {
    // A baseline, not zero: other listeners may be there already, so the later checks compare with
    // these counts.
    const std::size_t purchasedListeners = Purchases().OnProductPurchasedEvent.ListenerCount();
    const std::size_t failedListeners = Purchases().OnProductPurchasedFailedEvent.ListenerCount();
    // One chip is missing, so the coins added next fill the bucket and arm the dialog, which
    // setting the full value would not do.
    Bucket().SetBucketValue(FullSmallBucket - 1);
    Bucket().AddCoins(1000);
    ASSERT_TRUE(Bucket().MaxedOutPopupArmed());
    OpenDialog();
    EXPECT_GT(Purchases().OnProductPurchasedEvent.ListenerCount(), purchasedListeners);

    driver.LoadScene(OtherScene);
    driver.Step(2);
    EXPECT_EQ(Purchases().OnProductPurchasedEvent.ListenerCount(), purchasedListeners);
    EXPECT_EQ(Purchases().OnProductPurchasedFailedEvent.ListenerCount(), failedListeners);
    // The shared state outlives the scene, so the dialog has to clear its pointer when destroyed,
    // or the payout below would reach an object that is gone.
    EXPECT_EQ(driver.GetContext().Shared<Popup>().Instance(), nullptr);

    // A payout and a purchase reach no dialog that is gone.
    Bucket().PayoutHandled();
    const double before = Money();
    Purchases().BuyProduct("bucket1", "shop");
    Approve();
    Settle();
    // With no dialog to claim the delivery, it is still paid once, and the bucket is emptied all
    // the same.
    EXPECT_DOUBLE_EQ(Money() - before, FullSmallBucket);
    EXPECT_DOUBLE_EQ(Bucket().BucketValue(), Bucket().MinValue());
}

TEST_F(GoldenBucketPopupTest, ADialogNeverOpenedIsNotReachedAfterItsSceneIsGone) {
    Bucket().SetBucketValue(FullSmallBucket - 1);
    Bucket().AddCoins(1000);
    ASSERT_TRUE(Bucket().MaxedOutPopupArmed());
    // The dialogs were built but never shown, so clearing their instances must not depend on
    // having been opened.
    driver.LoadScene(OtherScene);
    driver.Step(2);
    EXPECT_EQ(driver.GetContext().Shared<Popup>().Instance(), nullptr);
    EXPECT_EQ(driver.GetContext().Shared<GoldenBucketInfoPopup>().Instance(), nullptr);
    Bucket().PayoutHandled();
    // With no instance left there is nothing to open, and the call has to return without effect.
    GoldenBucketInfoPopup::Show(driver.GetContext());
    driver.Step();
    EXPECT_FALSE(driver.IsVisible(Popup::NodeName));
}

TEST_F(GoldenBucketPopupTest, TheInfoButtonExplainsTheBucket) {
    OpenDialog();
    driver.Tap(Popup::InfoButtonName);
    driver.Step(30);
    EXPECT_TRUE(driver.IsVisible(GoldenBucketInfoPopup::NodeName));
    // Looks for one phrase, so the rest of the wording is free to change.
    EXPECT_NE(driver.Text(GoldenBucketInfoPopup::TextName).find("stops filling"),
              std::string::npos);
}

}  // namespace golden_bucket_popup_test
}  // namespace paigow::economy
