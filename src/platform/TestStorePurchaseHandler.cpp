/*
 * Plays a store on the device: it answers a product list after a delay, asks the checkout popup
 * how a purchase should go, and has the cloud service sign a receipt for a charge. Charged and
 * deferred transactions live as one JSON list in the key-value store, which is read afresh for
 * each change. Charge adds to that list before anyone is told, Deliver hands an entry to the
 * listener, and FinishTransaction removes it. Whatever is still listed is delivered or approved
 * again after the next successful Init. Delayed work checks a weak pointer to the handler's
 * lifetime before touching it.
 */
#include "platform/TestStorePurchaseHandler.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "economy/Orvane.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopItems.h"
#include "engine/Context.h"
#include "engine/JsonValue.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SequenceRunner.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayerPrefKeysNotSync.h"
#include "shell/CurrencyFormatter.h"
#include "shell/LerpHelper.h"
#include "shell/PopupFrame.h"
#include "shell/framework/CurrentPlatform.h"

namespace paigow::platform {

namespace {

using economy::PurchaseProduct;
using economy::ShopItem;
using economy::ShopItems;

std::string PriceText(double price) {
    const int cents = economy::PurchaseManager::PriceInCents(price);
    // The remainder loses its leading zero: 405 cents give "5", which is padded to "05" for
    // "$4.05".
    std::string fraction = std::to_string(cents % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    return "$" + std::to_string(cents / 100) + "." + fraction;
}

std::string ProductText(const ShopItem& item) {
    // A bucket product is described in words instead of showing the catalogue's chip count.
    std::string chips = ShopItems::IsBucketProduct(item.shopID)
                            ? std::string("the golden bucket's chips")
                            : shell::CurrencyFormatter::Format(item.chips, false) + " chips";
    return "<b>" + item.shopID + "</b>\n<sprite=0> " + chips + "\n" + PriceText(item.price);
}

// The service names the purchase by the receipt's order id.
std::string TransactionOf(const std::string& receiptJson) {
    const std::optional<engine::JsonValue> receipt = engine::JsonValue::Parse(receiptJson);
    // Text that is not a JSON object gives an empty id, which Charge treats as a failed signing.
    if (!receipt || !receipt->IsObject()) return {};
    return (*receipt)["orderId"].AsString();
}

}  // namespace

void TestStorePurchaseHandler::Install(engine::Context& context, engine::SceneManager& scenes) {
    Install(context, scenes, Settings{});
}

void TestStorePurchaseHandler::Install(engine::Context& context, engine::SceneManager& scenes,
                                       Settings settings) {
    engine::Node& canvas = scenes.PersistentScene().CreateRoot(std::string(CanvasName));
    canvas.SetSize(shell::PopupFrame::CanvasWidth, shell::PopupFrame::CanvasHeight);
    canvas.SetSortOrder(CanvasSortOrder);
    TestPurchasePopup* checkout = &TestPurchasePopup::Build(canvas);
    // The creator keeps the context by reference and the popup by pointer, so both must outlive
    // every handler it makes. The popup sits in the persistent scene for that reason.
    economy::Orvane(context).purchase().SetHandlerCreator(
        std::string(shell::CurrentPlatform::DESKTOP),
        shell::HandlerCreator<economy::IPurchaseHandler>([&context, checkout, settings] {
            return std::make_unique<TestStorePurchaseHandler>(context, checkout, settings);
        }));
}

TestStorePurchaseHandler::TestStorePurchaseHandler(engine::Context& appContext,
                                                   TestPurchasePopup* checkoutPopup,
                                                   Settings storeSettings)
    : context(appContext), checkout(checkoutPopup), settings(storeSettings) {}

TestStorePurchaseHandler::~TestStorePurchaseHandler() = default;

void TestStorePurchaseHandler::SetDeliveryListener(DeliveryListener listener) {
    deliveryListener = std::move(listener);
}

void TestStorePurchaseHandler::Init(const economy::PurchaseConfiguration& configuration,
                                    InitSuccess successfulCallback, Failure failureCallback) {
    // Only the ids are remembered. A second Init before the first has answered replaces them, and
    // both answers then use the newer list.
    configured.clear();
    for (const economy::ProductConfiguration& product : configuration.productConfigurations)
        configured.push_back(product.id);
    // The sequence runs in the context and can outlast this handler. The weak pointer expires
    // together with the lifetime member, so the raw this is used only while the handler exists.
    std::weak_ptr<int> alive = lifetime;
    engine::SequenceRunner::StartGlobalSequence(
        context, shell::LerpHelper::CallAfter(
                     settings.loadSeconds, [this, alive, successfulCallback, failureCallback] {
                         if (!alive.expired()) AnswerProducts(successfulCallback, failureCallback);
                     }));
}

void TestStorePurchaseHandler::AnswerProducts(const InitSuccess& successfulCallback,
                                              const Failure& failureCallback) {
    if (!settings.open) {
        if (failureCallback)
            failureCallback(std::string(economy::PurchaseManager::PurchasingUnavailable));
        return;
    }
    std::vector<PurchaseProduct> products;
    for (const std::string& id : configured) {
        const std::optional<ShopItem> item = ShopItems::GetItemforID(id);
        // An id the catalogue does not know is left out without an error; only when no id is left
        // does the whole initialisation fail.
        if (!item) continue;
        PurchaseProduct product;
        product.id = id;
        product.title = id;
        product.description = id;
        product.currency = std::string(Currency);
        product.price = PriceText(item->price);
        product.priceDecimal = item->price;
        products.push_back(std::move(product));
    }
    if (products.empty()) {
        if (failureCallback) failureCallback("NoProducts Available");
        return;
    }
    // The products go out before any held transaction, so the game has its catalogue when the
    // deliveries begin.
    if (successfulCallback) successfulCallback(std::move(products));
    // What this device was charged for and never finished comes again.
    for (const Held& held : Stored())
        if (!held.deferred) Deliver(held);
    // Payments deferred in an earlier run are taken up here without the usual wait.
    ApproveDeferred();
}

void TestStorePurchaseHandler::BuyProduct(const std::string& productID, Deferred deferredCallback,
                                          Failure failureCallback) {
    // Set before the first check, because Fail answers through these members.
    onDeferred = std::move(deferredCallback);
    onFailed = std::move(failureCallback);
    const std::optional<ShopItem> item = ShopItems::GetItemforID(productID);
    if (checkout == nullptr || !item) {
        // An unknown product is reported as such even when the checkout is missing too.
        Fail(item ? "PurchasingUnavailable" : "ProductUnavailable");
        return;
    }
    std::weak_ptr<int> alive = lifetime;
    checkout->Ask(ProductText(*item), [this, alive, productID](TestPurchasePopup::Choice choice) {
        if (!alive.expired()) OnChoice(productID, choice);
    });
}

void TestStorePurchaseHandler::OnChoice(const std::string& productID,
                                        TestPurchasePopup::Choice choice) {
    using Choice = TestPurchasePopup::Choice;
    switch (choice) {
        case Choice::Cancel:
            Fail("UserCancelled");
            return;
        case Choice::DeclinedPayment:
            Fail("PaymentDeclined");
            return;
        case Choice::PayLater: {
            // Stored before the game is told, so the payment survives a restart. The id is a
            // placeholder, such as "deferred-x-42" for product x and random number 42, and the
            // random part tells apart two deferred payments for one product. Receipt and signature
            // stay empty until approval.
            Keep(Held{productID,
                      "deferred-" + productID + "-" +
                          std::to_string(context.GetRandom().Range(0, 1 << 30)),
                      true,
                      {},
                      {}});
            // Taken out and cleared before the call, so that a purchase started inside the
            // callback does not lose its own callbacks to this clean-up.
            Deferred deferred = std::move(onDeferred);
            onDeferred = nullptr;
            onFailed = nullptr;
            if (deferred) deferred();
            std::weak_ptr<int> alive = lifetime;
            // If the handler is gone before the delay ends, the stored entry remains and a later
            // initialisation approves it.
            engine::SequenceRunner::StartGlobalSequence(
                context,
                shell::LerpHelper::CallAfter(settings.deferredApprovalSeconds, [this, alive] {
                    if (!alive.expired()) ApproveDeferred();
                }));
            return;
        }
        case Choice::Buy:
            Charge(
                productID,
                [this](const Held& held) {
                    // A successful purchase calls neither callback; the game hears of it through
                    // the delivery listener alone.
                    onDeferred = nullptr;
                    onFailed = nullptr;
                    Deliver(held);
                },
                [this] { Fail("PurchasingUnavailable"); });
            return;
        // Charge has stored the transaction by the time Fail runs, so the next successful
        // initialisation delivers it.
        case Choice::ChargedNotDelivered:
            // The money is taken, and the app hears nothing of it: as if it
            // had been closed at that moment.
            Charge(
                productID, [this](const Held&) { Fail("Unknown"); },
                [this] { Fail("PurchasingUnavailable"); });
            return;
    }
}

void TestStorePurchaseHandler::Charge(const std::string& productID,
                                      std::function<void(const Held&)> onSigned,
                                      std::function<void()> onSignFailed) {
    std::weak_ptr<int> alive = lifetime;
    context.Service<save::PlayFabClientAPI>().SignSandboxPurchase(
        productID,
        [this, alive, productID, onSigned,
         onSignFailed](const save::SandboxPurchaseResult& signedReceipt) {
            if (alive.expired()) return;
            const Held held{productID, TransactionOf(signedReceipt.ReceiptJson), false,
                            signedReceipt.ReceiptJson, signedReceipt.Signature};
            // FinishTransaction finds entries by id, so a receipt without one could not be told
            // apart and is never stored.
            if (held.transactionID.empty()) {
                context.GetLog().Warning("Test store: the signed receipt names no order");
                onSignFailed();
                return;
            }
            // Stored before onSigned, since the listener may finish the transaction during
            // delivery and the entry must already be there to be removed.
            Keep(held);
            onSigned(held);
        },
        [this, alive, onSignFailed](const save::PlayFabError& error) {
            if (alive.expired()) return;
            context.GetLog().Warning("Test store: the purchase could not be signed: " +
                                     error.Report());
            onSignFailed();
        });
}

void TestStorePurchaseHandler::ApproveDeferred() {
    // Stored returns a copy, so the callbacks of Charge may rewrite the list while this loop runs.
    for (const Held& held : Stored()) {
        if (!held.deferred ||
            std::find(approving.begin(), approving.end(), held.transactionID) != approving.end())
            continue;
        const std::string deferredID = held.transactionID;
        // Marked before Charge starts, so another call made while the signing is under way skips
        // this payment.
        approving.push_back(deferredID);
        // This alone runs when signing fails: the mark goes but the deferred entry stays, and a
        // later call can try again.
        auto approved = [this, deferredID] { std::erase(approving, deferredID); };
        Charge(
            held.productID,
            [this, deferredID, approved](const Held& charged) {
                approved();
                // Charge has already added the charged entry under its order id, so the list goes
                // from placeholder plus order to the order alone. This must come before Deliver:
                // the listener may finish the transaction, and storing an older list afterwards
                // would bring it back.
                std::vector<Held> kept;
                for (Held& other : Stored())
                    if (other.transactionID != deferredID) kept.push_back(std::move(other));
                Store(kept);
                Deliver(charged);
            },
            approved);
    }
}

void TestStorePurchaseHandler::Deliver(const Held& held) const {
    // Without a listener nothing is lost, as the entry stays stored until it is finished.
    if (!deliveryListener) return;
    economy::StoreDelivery delivery;
    delivery.productID = held.productID;
    delivery.transactionID = held.transactionID;
    delivery.receiptKind = economy::StoreDelivery::ReceiptKind::GooglePlay;
    delivery.receiptJson = held.receiptJson;
    delivery.signature = held.signature;
    deliveryListener(delivery);
}

void TestStorePurchaseHandler::Fail(const std::string& reason) {
    context.GetLog().Info(std::string(FailedLog) + reason);
    // Both callbacks are cleared before the call, so the game may start a new purchase from within
    // it. With no callback set, the failure is only logged.
    Failure failed = std::move(onFailed);
    onFailed = nullptr;
    onDeferred = nullptr;
    if (failed) failed(reason);
}

// An id that is not in the list changes nothing; the same entries are written back.
void TestStorePurchaseHandler::FinishTransaction(const std::string& transactionID) {
    std::vector<Held> kept;
    for (Held& held : Stored())
        if (held.transactionID != transactionID) kept.push_back(std::move(held));
    Store(kept);
}

engine::DateTime TestStorePurchaseHandler::GetSubscriptionExpirationDate(const std::string&) {
    // The test store keeps no subscription dates, so each product gets the earliest date there is.
    return engine::DateTime::MinValue();
}

std::vector<TestStorePurchaseHandler::Held> TestStorePurchaseHandler::Stored() const {
    std::vector<Held> held;
    const std::optional<engine::JsonValue> stored = engine::JsonValue::Parse(
        context.Store().GetString(save::PlayerPrefKeysNotSync::TestStoreTransactionsKey));
    // A missing, unreadable or differently shaped value counts as an empty list.
    if (!stored || !stored->IsArray()) return held;
    for (std::size_t i = 0; i < stored->Size(); ++i) {
        const engine::JsonValue& item = (*stored)[i];
        held.push_back({item["productID"].AsString(), item["transactionID"].AsString(),
                        item["deferred"].AsBool(), item["receiptJson"].AsString(),
                        item["signature"].AsString()});
    }
    return held;
}

// Replaces the whole list, so callers must pass the entries they want to keep. The keys have to
// match those read in Stored, or held transactions would come back with empty fields.
void TestStorePurchaseHandler::Store(const std::vector<Held>& held) {
    engine::JsonValue list = engine::JsonValue::MakeArray();
    for (const Held& one : held) {
        engine::JsonValue item;
        item.Set("productID", one.productID)
            .Set("transactionID", one.transactionID)
            .Set("deferred", one.deferred)
            .Set("receiptJson", one.receiptJson)
            .Set("signature", one.signature);
        list.Push(std::move(item));
    }
    context.Store().SetString(save::PlayerPrefKeysNotSync::TestStoreTransactionsKey, list.Dump());
}

void TestStorePurchaseHandler::Keep(const Held& held) {
    std::vector<Held> all = Stored();
    all.push_back(held);
    Store(all);
}

}  // namespace paigow::platform
