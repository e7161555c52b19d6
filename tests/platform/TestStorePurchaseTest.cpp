/*
 * Plays purchases from the checkout popup to the chip balance, with a headless game, a test store
 * and an in-process cloud service, and checks that a paid transaction is credited once and a
 * refused one not at all. A Device is one start of the game, and a Screen is a requester that
 * listens to the purchase manager's events and credits what is raised under its own name. Devices
 * built on the same cloud and key-value store act as restarts, since accounts and held
 * transactions outlive the Device. Cloud answers arrive from another thread, so the tests step the
 * driver until a condition holds, or settle for a fixed time, before they read balances.
 */
#include "platform/TestStorePurchaseHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cloud/CloudService.h"
#include "economy/Orvane.h"
#include "economy/purchase/PendingPurchaseCheck.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopItems.h"
#include "economy/titledata/PlayFabSegments.h"
#include "engine/Context.h"
#include "engine/HeadlessDriver.h"
#include "engine/JsonValue.h"
#include "engine/MemoryKeyValueStore.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/InProcessCloudTransport.h"
#include "platform/TestPurchasePopup.h"
#include "save/CloudTransport.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabLogin.h"
#include "save/PlayFabTestCloud.h"
#include "save/PlayerPrefKeysNotSync.h"
#include "shell/StandardPopup.h"

namespace paigow::platform {
namespace test_store_purchase_test {

using economy::PurchaseEvent;
using economy::PurchaseFailedEvent;
using economy::PurchaseManager;
using Popup = TestPurchasePopup;

// Both amounts are written out here, so changing what pack1 or pack2 grants makes the balance
// checks fail until these numbers follow.
constexpr double Pack1Chips = 2'500'000;
constexpr double Pack2Chips = 10'000'000;
constexpr float DeferredApprovalSeconds = 2.0f;

// A screen that sells: it asks for a product under its own name and credits
// what the manager raises for it.
class Screen {
public:
    // The handlers capture this, so a Screen has to stay at one address while it is subscribed. It
    // also keeps a reference to the manager, so it must be declared after the Device and go before
    // it.
    Screen(PurchaseManager& purchases, std::string screenName)
        : manager(purchases), name(std::move(screenName)) {
        // The event reaches all subscribed screens, and the requester check is what keeps one
        // screen from crediting another's purchase. CreditPurchase may return no amount, and then
        // nothing is recorded as credited.
        subscriptions.Add(manager.OnProductPurchasedEvent, [this](const PurchaseEvent& e) {
            if (e.requester != name) return;
            if (const std::optional<double> chips = manager.CreditPurchase(e))
                credited.push_back(*chips);
        });
        subscriptions.Add(manager.OnProductPurchasedFailedEvent,
                          [this](const PurchaseFailedEvent& e) {
                              if (e.requester == name) failures.push_back(e.error);
                          });
        subscriptions.Add(manager.OnPurchaseDeferredEvent, [this](const PurchaseEvent& e) {
            if (e.requester == name) ++deferred;
        });
    }

    // The name goes along with the request and comes back as the event's requester, so two screens
    // alive at once need different names.
    void Buy(const std::string& productID) { manager.BuyProduct(productID, name); }
    // Drops the handlers but cancels nothing: a purchase already under way goes on, and the
    // results recorded so far stay readable.
    void Close() { subscriptions.Clear(); }
    // A credit, a failure or a deferral counts as an answer. It stays true after the first one, so
    // it can't be used to wait for a second purchase on the same Screen.
    bool Answered() const { return !credited.empty() || !failures.empty() || deferred > 0; }

    std::vector<double> credited;
    std::vector<std::string> failures;
    int deferred = 0;

private:
    PurchaseManager& manager;
    std::string name;
    // Declared last and therefore destroyed first, before the name that its handlers compare with.
    engine::SubscriptionSet subscriptions;
};

// One run of the game on a device: logged in to the shared cloud service,
// the test store installed and the purchase manager ready.
class Device {
public:
    // Whether the player logs in before the store comes up, as at most
    // starts, or the store is up first (a slow login).
    enum class Login { First, Later };

    // Passing the same store to a later Device is what makes it a restart. The order inside
    // matters: the transport has to be in the context before the login uses it, and the store has
    // to be installed before the manager's Init. The constructor returns once the manager is
    // ready, or with a recorded failure if that wait runs out.
    Device(save::test::PlayFabTestCloud& cloud, const std::string& deviceId,
           std::shared_ptr<engine::MemoryKeyValueStore> store = nullptr,
           Login login = Login::First)
        : driver(engine::HeadlessDriver::Options{.store = std::move(store)}) {
        engine::Context& context = driver.GetContext();
        InProcessCloudTransport::ProvideTo(context, cloud.Service());
        shell::StandardPopup::ProvideTo(context);
        if (login == Login::First) {
            bool loggedIn = false;
            // The answer comes back later, so the local flag is captured by reference and the
            // driver is stepped until it is set. FAIL() leaves only the lambda.
            context.Service<save::PlayFabClientAPI>().LoginWithAndroidDeviceID(
                deviceId, "Test Device", [&](const save::LoginResult&) { loggedIn = true; },
                [](const save::PlayFabError& error) { FAIL() << error.Report(); });
            // ASSERT macros can't be used in a constructor because they return, so a timeout is
            // recorded as a failure and the set-up carries on.
            EXPECT_TRUE(save::test::StepUntil(driver, [&] { return loggedIn; }));
        }
        TestStorePurchaseHandler::Settings settings;
        settings.loadSeconds = 0.1f;
        settings.deferredApprovalSeconds = DeferredApprovalSeconds;
        TestStorePurchaseHandler::Install(context, driver.Scenes(), settings);
        // Added before Init, so the check is already in place when the store comes up and hands
        // over transactions it still holds. It lives in the persistent scene and credits purchases
        // that have no screen waiting for them.
        driver.Scenes()
            .PersistentScene()
            .CreateRoot("PendingPurchaseCheck")
            .AddBehaviour<economy::PendingPurchaseCheck>();
        economy::PurchaseConfiguration configuration;
        configuration.productConfigurations = economy::ShopItems::ProductConfigurations();
        Purchases().Init(configuration);
        // Init doesn't finish at once: the store answers only after its loading time, so frames
        // have to be stepped until the manager reports ready.
        EXPECT_TRUE(save::test::StepUntil(driver, [this] { return Purchases().isReady; }));
    }
    // The body runs before the driver member is destroyed, so the transport is taken out while the
    // context still exists.
    ~Device() { driver.GetContext().Remove<save::CloudTransport>(); }

    PurchaseManager& Purchases() { return economy::Orvane(driver.GetContext()).purchase(); }
    double Money() { return driver.GetContext().Service<save::GlobalsAccessor>().Money(); }
    bool CheckoutOpen() const { return driver.IsVisible(Popup::NodeName); }
    // A failed ASSERT returns from this method only, so the calling test goes on with the button
    // not tapped.
    void Choose(std::string_view button) {
        ASSERT_TRUE(CheckoutOpen());
        driver.Tap(button);
    }
    engine::HeadlessDriver driver;
};

// Sleeps 60 times 5 ms, at least 300 ms of real time, with one step after each sleep. It has no
// condition to wait for, which suits checks that nothing more happens, such as a second credit.
void Settle(Device& device) {
    // Answers come from the service's thread: give them real time.
    for (int i = 0; i < 60; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        device.driver.Step();
    }
}

// The balance covers credits from whatever source, while the two lists cover the screen called
// shop alone. A gain of 12,500,000 with 2,500,000 on the screen means that 10,000,000 was credited
// without it.
struct Outcome {
    double balanceGained = 0;
    std::vector<double> screenCredited;
    std::vector<std::string> screenFailures;
};

// The name becomes part of the test's name, so it has to be unique and made of characters allowed
// in an identifier.
struct Case {
    std::string name;
    std::function<void(Device&, Screen&)> play;
    Outcome expected;
};

// Runs a purchase up to its first answer. The checkout must be open straight after Buy, without a
// step in between. The screen must still be subscribed and not yet answered: a closed one would
// wait until the timeout, and an answered one would not wait at all.
void BuyAndChoose(Device& device, Screen& screen, const std::string& product,
                  std::string_view button) {
    screen.Buy(product);
    ASSERT_TRUE(device.CheckoutOpen());
    device.Choose(button);
    ASSERT_TRUE(save::test::StepUntil(device.driver, [&] { return screen.Answered(); }));
    Settle(device);
}

class ExactlyOnceCrediting : public testing::TestWithParam<Case> {};

// Every row starts from its own cloud, Device and shop, so rows share no balance or held
// transaction. Whatever the outcome, the manager must end idle with nothing pending, otherwise a
// later purchase could be blocked.
TEST_P(ExactlyOnceCrediting, CreditsEachPaidTransactionOnceAndOnlyToItsScreen) {
    save::test::PlayFabTestCloud cloud;
    Device device(cloud, "exactly-once-device");
    Screen shop(device.Purchases(), "shop");
    // Only the difference is compared, so the rows don't depend on what a new player starts with.
    const double before = device.Money();

    GetParam().play(device, shop);
    // Some rows end right after a tap or an approval, so the receipt's check may still be running.
    // The balance is final only after this wait.
    Settle(device);

    const Outcome& expected = GetParam().expected;
    EXPECT_DOUBLE_EQ(device.Money() - before, expected.balanceGained);
    // Comparing whole lists also catches a double credit: {2,500,000, 2,500,000} differs from
    // {2,500,000}.
    EXPECT_EQ(shop.credited, expected.screenCredited);
    EXPECT_EQ(shop.failures, expected.screenFailures);
    EXPECT_FALSE(device.Purchases().isBusy);
    EXPECT_FALSE(device.Purchases().IsPurchasePending());
}

INSTANTIATE_TEST_SUITE_P(
    TestStore, ExactlyOnceCrediting,
    testing::Values(Case{"MatchingProductForTheWaitingScreen",
                         [](Device& device, Screen& shop) {
                             BuyAndChoose(device, shop, "pack1", Popup::BuyButtonName);
                         },
                         {Pack1Chips, {Pack1Chips}, {}}},
                    Case{"AnotherProductDeliveredWhileTheScreenWaits",
                         [](Device& device, Screen& shop) {
                             // Two purchases overlap here. The lobby's pack2 is put off, which
                             // frees the manager, and the shop then opens a checkout for pack1.
                             Screen lobby(device.Purchases(), "lobby");
                             BuyAndChoose(device, lobby, "pack2", Popup::PayLaterButtonName);
                             shop.Buy("pack1");
                             // pack2's payment is approved while the shop's checkout is open.
                             device.driver.StepSeconds(DeferredApprovalSeconds + 0.5f);
                             Settle(device);
                             // The delivery of pack2 must not pass for the answer to pack1. As the
                             // shop is still unanswered here, the wait after the tap really waits
                             // for pack1. The balance ends at 2,500,000 + 10,000,000 while the
                             // shop lists only its own pack.
                             EXPECT_TRUE(shop.credited.empty());
                             device.Choose(Popup::BuyButtonName);
                             ASSERT_TRUE(save::test::StepUntil(device.driver,
                                                               [&] { return shop.Answered(); }));
                         },
                         {Pack1Chips + Pack2Chips, {Pack1Chips}, {}}},
                    Case{"NoScreenWaitingThePendingCheckCredits",
                         [](Device& device, Screen&) {
                             // The deferral has to be answered before the screen closes, because
                             // BuyAndChoose waits for it. By the time the payment is approved
                             // neither screen is waiting for pack2, yet the balance must still
                             // grow by 10,000,000.
                             Screen offer(device.Purchases(), "offer");
                             BuyAndChoose(device, offer, "pack2", Popup::PayLaterButtonName);
                             offer.Close();
                             device.driver.StepSeconds(DeferredApprovalSeconds + 0.5f);
                         },
                         {Pack2Chips, {}, {}}},
                    Case{"ScreenClosedMidPurchase",
                         [](Device& device, Screen& shop) {
                             // The steps are spelled out because a closed screen gets no answer
                             // and BuyAndChoose would time out on it. Closing comes before the
                             // tap, so the payment goes through with no screen listening.
                             shop.Buy("pack1");
                             shop.Close();
                             device.Choose(Popup::BuyButtonName);
                         },
                         {Pack1Chips, {}, {}}},
                    Case{"DeferredThenDelivered",
                         [](Device& device, Screen& shop) {
                             // The shop stays subscribed, but the deferral was already its answer:
                             // the late delivery raises the balance by 10,000,000 and leaves the
                             // shop's credited list empty.
                             BuyAndChoose(device, shop, "pack2", Popup::PayLaterButtonName);
                             EXPECT_EQ(shop.deferred, 1);
                             device.driver.StepSeconds(DeferredApprovalSeconds + 0.5f);
                         },
                         {Pack2Chips, {}, {}}},
                    Case{"Cancelled",
                         [](Device& device, Screen& shop) {
                             // Cancelling raises the failure event, so the screen gets an error
                             // text to tell it from a declined payment.
                             BuyAndChoose(device, shop, "pack1", Popup::CancelButtonName);
                         },
                         {0, {}, {"UserCancelled"}}},
                    Case{"PaymentDeclined",
                         [](Device& device, Screen& shop) {
                             BuyAndChoose(device, shop, "pack1", Popup::DeclineButtonName);
                         },
                         {0, {}, {"PaymentDeclined"}}},
                    Case{"AskedWhileBusy",
                         [](Device& device, Screen& shop) {
                             // The bucket's open checkout keeps the manager busy, so the shop is
                             // refused at once. The cancel that follows ends the bucket's
                             // purchase, and its failure goes to the bucket, which leaves the shop
                             // with the busy error alone.
                             Screen bucket(device.Purchases(), "bucket");
                             bucket.Buy("pack2");
                             shop.Buy("pack1");
                             device.Choose(Popup::CancelButtonName);
                             Settle(device);
                         },
                         {0, {}, {std::string(PurchaseManager::BusyError)}}},
                    Case{"UnknownProduct",
                         [](Device& device, Screen& shop) {
                             // An unknown product is refused before a checkout opens, so there is
                             // no popup to answer.
                             shop.Buy("pack99");
                             EXPECT_FALSE(device.CheckoutOpen());
                         },
                         {0, {}, {std::string(PurchaseManager::ProductUnavailableError)}}}),
    [](const testing::TestParamInfo<Case>& row) { return row.param.name; });

// A purchase charged and never handed over is handed over at the next start
// and credited there, once; the same transaction handed over again later is
// ignored.
TEST(TestStorePurchaseTest, AChargedUndeliveredPurchaseIsCreditedOnceAtTheNextStart) {
    save::test::PlayFabTestCloud cloud;
    auto store = std::make_shared<engine::MemoryKeyValueStore>();
    std::string heldByTheStore;
    {
        // The inner scopes end one run of the game before the next begins, while the cloud and the
        // store declared outside them carry over.
        Device first(cloud, "restart-device", store);
        Screen shop(first.Purchases(), "shop");
        BuyAndChoose(first, shop, "pack1", Popup::NotDeliveredButtonName);
        // This button charges the player but the screen is told of a failure, so at this point the
        // money is taken and no chips are given.
        EXPECT_EQ(shop.failures, std::vector<std::string>{"Unknown"});
        EXPECT_DOUBLE_EQ(first.Money(), 0);
        // Copied while the transaction is still unfinished, so that it can be put back later. The
        // check below makes sure the copy really holds pack1, without which the replay would prove
        // nothing.
        heldByTheStore = store->GetString(save::PlayerPrefKeysNotSync::TestStoreTransactionsKey);
        EXPECT_NE(heldByTheStore.find("pack1"), std::string::npos);
    }
    {
        Device second(cloud, "restart-device", store);
        Settle(second);
        // No Screen exists in this run, so the credit can't have come from one.
        EXPECT_DOUBLE_EQ(second.Money(), Pack1Chips);
        EXPECT_TRUE(second.driver.LogContains(economy::PendingPurchaseCheck::CheckLog));
    }
    // The store hands the finished transaction over once more.
    store->SetString(save::PlayerPrefKeysNotSync::TestStoreTransactionsKey, heldByTheStore);
    // The restored transaction was credited in the second run. Crediting it again would give
    // 5,000,000 instead of 2,500,000.
    Device third(cloud, "restart-device", store);
    Settle(third);
    EXPECT_DOUBLE_EQ(third.Money(), Pack1Chips);
    EXPECT_FALSE(third.Purchases().IsPurchasePending());
    // An empty list shows that the repeated transaction was finished too, and won't be handed over
    // at each start.
    EXPECT_EQ(store->GetString(save::PlayerPrefKeysNotSync::TestStoreTransactionsKey), "[]");
}

// The store hands over what it still holds as soon as it is up, which can be
// before the login has finished: the receipt is checked once the player is
// logged in, not left until the next start.
TEST(TestStorePurchaseTest, APurchaseHandedOverBeforeTheLoginIsCreditedOnceLoggedIn) {
    save::test::PlayFabTestCloud cloud;
    auto store = std::make_shared<engine::MemoryKeyValueStore>();
    {
        Device first(cloud, "slow-login-device", store);
        Screen shop(first.Purchases(), "shop");
        BuyAndChoose(first, shop, "pack1", Popup::NotDeliveredButtonName);
    }
    Device second(cloud, "slow-login-device", store, Device::Login::Later);
    Settle(second);
    // The store is up and has had time to hand the purchase over, but without a player there is no
    // account to credit yet.
    EXPECT_DOUBLE_EQ(second.Money(), 0);
    // The receipt was sold to this device's player: the login finds it.
    engine::Context& context = second.driver.GetContext();
    // The id has to be set before the login and must match the first run's. Another id would mean
    // another player, whose check of this receipt would be refused.
    context.Credentials().Set(save::PlayFabLogin::DeviceIdKey, "slow-login-device");
    bool loggedIn = false;
    context.Service<save::PlayFabLogin>().LoginWithDeviceID(
        [&](const save::LoginResult&) { loggedIn = true; },
        [](const save::PlayFabError& error) { FAIL() << error.Report(); });
    ASSERT_TRUE(save::test::StepUntil(second.driver, [&] { return loggedIn; }));
    // The login's answer is only the start: the receipt still has to travel to the service and
    // back before the balance changes.
    Settle(second);
    EXPECT_DOUBLE_EQ(second.Money(), Pack1Chips);
    EXPECT_FALSE(second.Purchases().IsPurchasePending());
    EXPECT_EQ(store->GetString(save::PlayerPrefKeysNotSync::TestStoreTransactionsKey), "[]");
}

// The service accepted the receipt, but its answer never reached the game:
// at the next start the service says it has seen the receipt, and the
// purchase is credited once, not lost.
TEST(TestStorePurchaseTest, AReceiptAcceptedWhoseAnswerWasLostIsCreditedOnceAtTheNextStart) {
    save::test::PlayFabTestCloud cloud;
    auto store = std::make_shared<engine::MemoryKeyValueStore>();
    {
        Device first(cloud, "lost-answer-device", store);
        Screen shop(first.Purchases(), "shop");
        BuyAndChoose(first, shop, "pack1", Popup::NotDeliveredButtonName);
        // The store keeps its transactions as a JSON array. Exactly one entry is required, so that
        // index 0 below is surely the purchase just made.
        const auto held = engine::JsonValue::Parse(
            store->GetString(save::PlayerPrefKeysNotSync::TestStoreTransactionsKey));
        ASSERT_TRUE(held && held->Size() == 1);
        bool accepted = false;
        // Sends the receipt directly, past the purchase manager. The service now counts it as
        // used, while the game has credited nothing and the store still holds the transaction.
        first.driver.GetContext().Service<save::PlayFabClientAPI>().ValidateGooglePlayPurchase(
            "USD", 199, (*held)[0]["receiptJson"].AsString(), (*held)[0]["signature"].AsString(),
            [&](const save::EmptyResult&) { accepted = true; },
            [](const save::PlayFabError& error) { FAIL() << error.Report(); });
        ASSERT_TRUE(save::test::StepUntil(first.driver, [&] { return accepted; }));
        EXPECT_DOUBLE_EQ(first.Money(), 0);
    }
    Device next(cloud, "lost-answer-device", store);
    Settle(next);
    EXPECT_DOUBLE_EQ(next.Money(), Pack1Chips);
    // The log line shows that the credit came by way of the service's "seen before" answer and not
    // from a first acceptance.
    EXPECT_TRUE(next.driver.LogContains(PurchaseManager::AcceptedBeforeLog));
    EXPECT_EQ(store->GetString(save::PlayerPrefKeysNotSync::TestStoreTransactionsKey), "[]");
}

// A receipt the service refuses (sold to another player) is never credited.
TEST(TestStorePurchaseTest, AReceiptThatFailsValidationIsNeverCredited) {
    save::test::PlayFabTestCloud cloud;
    auto store = std::make_shared<engine::MemoryKeyValueStore>();
    {
        // The device id picks the account and the store stands for the phone, so two ids on one
        // store are two players sharing a phone.
        Device bought(cloud, "first-player-device", store);
        Screen shop(bought.Purchases(), "shop");
        BuyAndChoose(bought, shop, "pack2", Popup::NotDeliveredButtonName);
    }
    // The next start on the device is another player's account.
    Device other(cloud, "second-player-device", store);
    Settle(other);
    EXPECT_DOUBLE_EQ(other.Money(), 0);
    EXPECT_FALSE(other.Purchases().IsPurchasePending());
    // A balance of 0 would also fit a receipt that was never sent. The log line proves that it was
    // checked and refused.
    EXPECT_TRUE(other.driver.LogContains(PurchaseManager::ValidationFailedLog));
    // Refused for good: the store forgets it, and the next start credits nothing.
    EXPECT_EQ(store->GetString(save::PlayerPrefKeysNotSync::TestStoreTransactionsKey), "[]");
}

TEST(TestStorePurchaseTest, AnAcceptedReceiptFetchesThePurchaseSegmentThreeSecondsLater) {
    save::test::PlayFabTestCloud cloud;
    Device device(cloud, "segment-device");
    Screen shop(device.Purchases(), "shop");
    // This ends with Settle, whose sixty steps have to stay shorter than the refresh delay, or the
    // fetch would already be in the log when its absence is checked.
    BuyAndChoose(device, shop, "pack1", Popup::BuyButtonName);
    EXPECT_TRUE(device.driver.LogContains(PurchaseManager::ValidationSuccessfulLog));
    EXPECT_FALSE(device.driver.LogContains(economy::PlayFabSegments::FetchLog));
    device.driver.StepSeconds(PurchaseManager::SegmentRefreshDelaySeconds);
    EXPECT_TRUE(device.driver.LogContains(economy::PlayFabSegments::FetchLog));
}

TEST(TestStorePurchaseTest, AClosedStoreFailsTheInitialisation) {
    // Uses a bare driver instead of a Device, whose constructor expects the manager to become
    // ready.
    engine::HeadlessDriver driver;
    TestStorePurchaseHandler::Settings closed;
    closed.open = false;
    TestStorePurchaseHandler::Install(driver.GetContext(), driver.Scenes(), closed);
    PurchaseManager& manager = economy::Orvane(driver.GetContext()).purchase();
    std::vector<std::string> errors;
    engine::SubscriptionSet subscriptions;
    // Subscribed before Init so that the failure can't be missed. The list compared at the end
    // also shows that it is raised just once.
    subscriptions.Add(manager.OnInitialisedFailedEvent,
                      [&](const PurchaseFailedEvent& e) { errors.push_back(e.error); });
    economy::PurchaseConfiguration configuration;
    configuration.productConfigurations = economy::ShopItems::ProductConfigurations();
    manager.Init(configuration);
    EXPECT_FALSE(manager.isFailed) << "the store answers after a moment";
    driver.StepSeconds(1);
    EXPECT_TRUE(manager.isFailed);
    EXPECT_FALSE(manager.isReady);
    EXPECT_EQ(errors, std::vector<std::string>{"Purchasing Unavailable"});
}

TEST(TestStorePurchaseTest, TheCheckoutShowsTheProductItsChipsAndPrice) {
    save::test::PlayFabTestCloud cloud;
    Device device(cloud, "checkout-device");
    Screen shop(device.Purchases(), "shop");
    shop.Buy("pack4");
    ASSERT_TRUE(device.CheckoutOpen());
    EXPECT_EQ(device.driver.Text("TestPurchaseTitle"), Popup::Title);
    // The parts are searched for one by one, so the wording around them may change. The chips must
    // appear with their thousands separated.
    const std::string text = device.driver.Text(Popup::ProductTextName);
    EXPECT_NE(text.find("pack4"), std::string::npos) << text;
    EXPECT_NE(text.find("60,000,000"), std::string::npos) << text;
    EXPECT_NE(text.find("$19.99"), std::string::npos) << text;
    // The back button has to close the checkout like its cancel button, with the same error for
    // the screen.
    device.driver.PressBack();
    Settle(device);
    EXPECT_EQ(shop.failures, std::vector<std::string>{"UserCancelled"});
}

}  // namespace test_store_purchase_test
}  // namespace paigow::platform
