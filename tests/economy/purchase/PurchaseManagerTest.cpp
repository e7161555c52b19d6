/*
 * Runs the purchase manager against a scripted store inside a headless driver, so that buying,
 * delivery and crediting all happen within the test's own calls. A test lists the products the
 * store will report, Start registers the store and initialises the manager, and purchases then
 * flow from BuyProduct through the store's listener back to the manager. The fixture and the store
 * share one Script, which is how a test sees what reached the store, and refusals are gathered
 * from the manager's failure event. Tests that leave a delivery uncredited pick it up afterwards
 * through CreditPendingPurchase or PendingPurchaseCheck. Price rounding and the ledger's key names
 * are checked without any store.
 */
#include "economy/purchase/PurchaseManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "economy/IGotCoinsPopup.h"
#include "economy/Orvane.h"
#include "economy/purchase/IBucketPurchaseValue.h"
#include "economy/purchase/PendingPurchaseCheck.h"
#include "economy/purchase/ShopItems.h"
#include "engine/Context.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayerPrefKeys.h"
#include "save/PlayerPrefKeysNotSync.h"
#include "shell/framework/CurrentPlatform.h"

namespace paigow::economy {
namespace purchase_manager_test {

// A store that answers at once from a script: which products it returns,
// and whether a purchase is delivered. Its deliveries carry no receipt to
// check, as on a platform without validation; a real store cannot be made
// to hold an owned product or leave one out.
class ScriptedStore final : public IPurchaseHandler {
public:
    struct Script {
        std::vector<PurchaseProduct> products;
        // Counts purchases that reached the store and also numbers the orders, so the first
        // delivery is "order-1" and a refused purchase leaves it at 0.
        int buys = 0;
        // Kept in call order with repeats, so finishing the same transaction twice shows as two
        // entries.
        std::vector<std::string> finished;
    };
    explicit ScriptedStore(std::shared_ptr<Script> shared) : script(std::move(shared)) {}

    // BuyProduct and Redeliver call the listener directly, so it has to be set before either of
    // them runs.
    void SetDeliveryListener(DeliveryListener deliveryListener) override {
        listener = std::move(deliveryListener);
    }
    // Reports success before returning, so a test can buy straight after Start without stepping
    // the driver.
    void Init(const PurchaseConfiguration&, InitSuccess success, Failure) override {
        success(script->products);
    }
    // Delivers inside the call and ignores the deferred and failure callbacks. The counter goes up
    // before the order ID is built, which is why numbering starts at 1.
    void BuyProduct(const std::string& productID, Deferred, Failure) override {
        ++script->buys;
        listener({productID,
                  "order-" + std::to_string(script->buys),
                  StoreDelivery::ReceiptKind::None,
                  {},
                  {},
                  {},
                  {}});
    }
    // Hands a transaction over again, as a store does that was not told it
    // is finished.
    void Redeliver(const std::string& productID, const std::string& transactionID) {
        // Leaves the buy counter alone and takes the caller's transaction ID: passing an ID
        // already used is what makes this a repeat and not a new order.
        listener({productID, transactionID, StoreDelivery::ReceiptKind::None, {}, {}, {}, {}});
    }
    void FinishTransaction(const std::string& transactionID) override {
        script->finished.push_back(transactionID);
    }
    engine::DateTime GetSubscriptionExpirationDate(const std::string&) override {
        return engine::DateTime::MinValue();
    }

private:
    std::shared_ptr<Script> script;
    DeliveryListener listener;
};

PurchaseProduct StoreProduct(
    std::string id, double price,
    ProductConfiguration::ProductType type = ProductConfiguration::ProductType::Consumable,
    bool owned = false) {
    PurchaseProduct product;
    product.id = std::move(id);
    product.currency = "USD";
    product.priceDecimal = price;
    product.productType = type;
    product.isPurchased = owned;
    return product;
}

class PurchaseManagerTest : public testing::Test {
protected:
    // The products must be in the script before Init, because the store hands them over from
    // within it. Failures are collected only from after Init onwards.
    void Start(std::vector<PurchaseProduct> products) {
        script->products = std::move(products);
        // Registered under the platform the driver reports, so the manager finds this creator
        // whatever platform the tests run on.
        Manager().SetHandlerCreator(
            driver.GetContext().Service<shell::CurrentPlatform>().platform(),
            shell::HandlerCreator<IPurchaseHandler>([this] {
                auto store = std::make_unique<ScriptedStore>(script);
                // Keeps a plain pointer for Redeliver, as ownership leaves with the return value.
                made = store.get();
                return store;
            }));
        Manager().Init(PurchaseConfiguration{});
        subscriptions.Add(Manager().OnProductPurchasedFailedEvent,
                          [this](const PurchaseFailedEvent& e) { failures.push_back(e.error); });
    }
    PurchaseManager& Manager() { return Orvane(driver.GetContext()).purchase(); }
    double Money() { return driver.GetContext().Service<save::GlobalsAccessor>().Money(); }

    engine::HeadlessDriver driver;
    std::shared_ptr<ScriptedStore::Script> script = std::make_shared<ScriptedStore::Script>();
    // Not owned, and null until the creator has run.
    ScriptedStore* made = nullptr;
    std::vector<std::string> failures;
    // Declared last and so destroyed first, while the driver and the failure list that the
    // handlers use still exist.
    engine::SubscriptionSet subscriptions;
};

// In binary floating point 1.15 * 100 comes out just below 115 and 0.57 * 100 just below 57, so
// plain truncation would give 114 and 56.
TEST(PurchasePriceTest, CentsAreRoundedNotTruncated) {
    struct Row {
        double price;
        int cents;
    };
    for (const Row row : {Row{19.99, 1999}, Row{0.99, 99}, Row{4.99, 499}, Row{14.99, 1499},
                          Row{69.99, 6999}, Row{0.57, 57}, Row{1.15, 115}, Row{0, 0}})
        EXPECT_EQ(PurchaseManager::PriceInCents(row.price), row.cents) << row.price;
}

// Fails as soon as either device-only name is added to PlayerPrefKeys::Registry.
TEST(PurchaseLedgerKeysTest, NeverEnterTheSynchronisedSave) {
    for (const std::string_view deviceOnly :
         {save::PlayerPrefKeysNotSync::PurchaseLedgerKey,
          save::PlayerPrefKeysNotSync::TestStoreTransactionsKey})
        for (const save::PlayerPrefKey& key : save::PlayerPrefKeys::Registry)
            EXPECT_NE(key.name, deviceOnly);
}

// The store returns pack1 only. pack4 is then answered from the catalogue, marked unavailable,
// while pack99 is in neither place and gives an empty result.
TEST_F(PurchaseManagerTest, AProductTheStoreLeftOutReadsAsNotAvailableAtTheCataloguePrice) {
    Start({StoreProduct("pack1", 1.99)});
    const std::optional<PurchaseProduct> missing = Manager().FindProduct("pack4");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->availableToPurchase);
    EXPECT_DOUBLE_EQ(missing->priceDecimal, 19.99);
    EXPECT_EQ(missing->price, "$19.99");
    EXPECT_FALSE(Manager().FindProduct("pack99"));
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the message and rethrows, so that EXPECT_THROW still sees
                // the exception and checks its type.
                Manager().GetPurchaseProduct("pack4");
            } catch (const std::invalid_argument& error) {
                EXPECT_STREQ(error.what(), "productID pack4 not found");
                throw;
            }
        },
        std::invalid_argument);
    Manager().BuyProduct("pack4", "shop");
    // The refusal comes before the store is asked, and is reported through the failure event.
    EXPECT_EQ(script->buys, 0);
    EXPECT_EQ(failures,
              std::vector<std::string>{std::string(PurchaseManager::ProductUnavailableError)});
}

TEST_F(PurchaseManagerTest, AnOwnedNonConsumableFailsWithoutCrediting) {
    Start({StoreProduct("pack1", 1.99, ProductConfiguration::ProductType::NonConsumable, true)});
    Manager().BuyProduct("pack1", "shop");
    EXPECT_EQ(script->buys, 0);
    EXPECT_EQ(failures,
              std::vector<std::string>{std::string(PurchaseManager::AlreadyPurchasedWarning)});
    // A refused purchase must not leave the manager busy.
    EXPECT_FALSE(Manager().isBusy);
    EXPECT_DOUBLE_EQ(Money(), 0);
}

TEST_F(PurchaseManagerTest, OnlyTheAskingScreenCreditsAndOnlyOnce) {
    Start({StoreProduct("pack1", 1.99)});
    std::vector<double> shopCredits;
    int othersCredited = 0;
    // Runs inside BuyProduct. The impostor tries first, while the purchase is still uncredited, so
    // its refusal can only come from the wrong requester. The last call repeats the valid credit,
    // and a success there would add -1 to the list and fail the comparison below.
    subscriptions.Add(Manager().OnProductPurchasedEvent, [&](const PurchaseEvent& e) {
        PurchaseEvent impostor = e;
        impostor.requester = "offer";
        if (Manager().CreditPurchase(impostor)) ++othersCredited;
        if (auto chips = Manager().CreditPurchase(e)) shopCredits.push_back(*chips);
        if (Manager().CreditPurchase(e)) shopCredits.push_back(-1);
    });
    Manager().BuyProduct("pack1", "shop");
    EXPECT_EQ(othersCredited, 0);
    EXPECT_EQ(shopCredits, std::vector<double>{2'500'000});
    EXPECT_DOUBLE_EQ(Money(), 2'500'000);
    EXPECT_FALSE(Manager().CreditPendingPurchase());
    EXPECT_EQ(script->finished, std::vector<std::string>{"order-1"});
    auto& globals = driver.GetContext().Service<save::GlobalsAccessor>();
    EXPECT_DOUBLE_EQ(globals.LifeTimeRevenue(), 1.99);
    EXPECT_TRUE(globals.FirstPurchaseDone());
}

TEST_F(PurchaseManagerTest, ATransactionHandedOverAgainIsNotCreditedAgain) {
    Start({StoreProduct("pack2", 4.99)});
    // No subscriber credits for "nobody", so the delivery stays pending until
    // CreditPendingPurchase takes it.
    Manager().BuyProduct("pack2", "nobody");
    ASSERT_TRUE(Manager().CreditPendingPurchase());
    ASSERT_NE(made, nullptr);
    // Same ID as the first purchase, which has already been credited and finished.
    made->Redeliver("pack2", "order-1");
    EXPECT_FALSE(Manager().IsPurchasePending());
    EXPECT_FALSE(Manager().CreditPendingPurchase());
    EXPECT_DOUBLE_EQ(Money(), 10'000'000);
    // The store is told again that it may forget the transaction.
    EXPECT_EQ(script->finished, (std::vector<std::string>{"order-1", "order-1"}));
}

// The got-coins dialog is built elsewhere; this one only counts what it is
// asked to show, and closes when told.
class CountingGotCoins final : public IGotCoinsPopup {
public:
    void Show(double coins) override { shown.push_back(coins); }
    bool IsShown() const override { return false; }
    std::vector<double> shown;
};

TEST_F(PurchaseManagerTest, QueuedDeliveriesAreConfirmedOneAfterAnother) {
    CountingGotCoins gotCoins;
    // The context holds a reference to a local object, so it is removed again at the end of the
    // test, before the driver goes.
    driver.GetContext().ProvideReference<IGotCoinsPopup>(gotCoins);
    Start({StoreProduct("pack1", 1.99), StoreProduct("pack2", 4.99)});
    // The check sits in the persistent scene and gets one frame before anything is bought.
    driver.Scenes().PersistentScene().CreateRoot("Check").AddBehaviour<PendingPurchaseCheck>();
    driver.Step();
    Manager().BuyProduct("pack1", "closed screen");
    Manager().BuyProduct("pack2", "closed screen");
    // Both packs are delivered by now, but the second waits: neither its dialog nor its 10,000,000
    // chips appear until the first dialog closes. The balance then goes from 2,500,000 to
    // 12,500,000.
    EXPECT_EQ(gotCoins.shown, std::vector<double>{2'500'000});
    EXPECT_DOUBLE_EQ(Money(), 2'500'000);
    gotCoins.OnGotCoinsClosed.Raise();
    EXPECT_EQ(gotCoins.shown, (std::vector<double>{2'500'000, 10'000'000}));
    EXPECT_DOUBLE_EQ(Money(), 12'500'000);
    const std::vector<std::string> cues = driver.PlayedCues();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "SND_ADD_COINS"), 2);
    driver.GetContext().Remove<IGotCoinsPopup>();
}

class FixedBucket final : public IBucketPurchaseValue {
public:
    double BucketPurchaseChips(const std::string&) override { return 7'000'000; }
    void BucketPurchased(const std::string&) override { ++emptied; }
    int emptied = 0;
};

// Without a bucket the purchase is still settled, for 0 chips and with a log line, so it does not
// stay pending. With one, the bucket's 7,000,000 is paid and the bucket is told once.
TEST_F(PurchaseManagerTest, ABucketProductPaysTheBucketsValueOrNothingWithoutABucket) {
    Start({StoreProduct("bucket2", 14.99)});
    Manager().BuyProduct("bucket2", "nobody");
    // The credit result is dereferenced unchecked below, so the test stops here if nothing is
    // pending.
    ASSERT_TRUE(Manager().IsPurchasePending());
    EXPECT_DOUBLE_EQ(Manager().CreditPendingPurchase()->chips, 0);
    EXPECT_TRUE(driver.LogContains("no golden bucket to pay bucket2"));

    FixedBucket bucket;
    driver.GetContext().ProvideReference<IBucketPurchaseValue>(bucket);
    Manager().BuyProduct("bucket2", "nobody");
    EXPECT_DOUBLE_EQ(Manager().CreditPendingPurchase()->chips, 7'000'000);
    EXPECT_EQ(bucket.emptied, 1);
    EXPECT_DOUBLE_EQ(Money(), 7'000'000);
    driver.GetContext().Remove<IBucketPurchaseValue>();
}

}  // namespace purchase_manager_test
}  // namespace paigow::economy
