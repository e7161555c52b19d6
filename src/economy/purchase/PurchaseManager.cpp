/*
 * Carries a purchase from a screen's request to chips in the balance. BuyProduct starts one
 * request at a time; the store's delivery is recorded by OnStoreDelivery, checked through
 * Validate, marked as owed by OnValidated and offered to the asking screen by Deliver. Credit,
 * reached through CreditPurchase or CreditPendingPurchase, pays an owed entry and then finishes
 * the store's transaction. The ledger state goes from Delivered to Validated to Credited, or to
 * Rejected, and decides what each step may do. SetHandlerCreator has to come before Init, and Init
 * before a purchase can reach a store.
 */
#include "economy/purchase/PurchaseManager.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "economy/FirebaseEventCreator.h"
#include "economy/purchase/IBucketPurchaseValue.h"
#include "economy/purchase/ShopItems.h"
#include "economy/titledata/PlayFabSegments.h"
#include "engine/Context.h"
#include "engine/KeyValueTransaction.h"
#include "engine/Log.h"
#include "engine/SequenceRunner.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabError.h"
#include "save/PlayFabLogin.h"
#include "shell/LerpHelper.h"
#include "shell/framework/CurrentPlatform.h"

namespace paigow::economy {

namespace {

// Answers the service gives a receipt that will never be accepted; any other
// failure (no connection, no session) is tried again at the next delivery.
bool RefusesReceipt(save::PlayFabErrorCode code) {
    using Code = save::PlayFabErrorCode;
    return code == Code::InvalidReceipt || code == Code::NotAuthorized ||
           code == Code::ProductMismatch || code == Code::InvalidParams;
}

// Works in whole cents so that the fraction gets two digits: 5.05 becomes 505 cents, the remainder
// 5 is padded to 05, and the text is $5.05.
std::string PriceText(double price) {
    const int cents = PurchaseManager::PriceInCents(price);
    std::string fraction = std::to_string(cents % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    return "$" + std::to_string(cents / 100) + "." + fraction;
}

// A product known by its id alone, priced in dollars.
PurchaseProduct ProductNamed(const std::string& productID) {
    PurchaseProduct product;
    product.id = productID;
    product.title = productID;
    product.description = productID;
    product.currency = "USD";
    return product;
}

}  // namespace

PurchaseManager::PurchaseManager(engine::Context& appContext)
    : context(appContext), ledger(appContext.Store()) {
    context.ProvideReference<OrvaneManager<PurchaseConfiguration>>(*this);
}

PurchaseManager::~PurchaseManager() {
    // Withdraws the registration only while it still points here, so a manager that has taken its
    // place stays reachable.
    if (context.Find<OrvaneManager<PurchaseConfiguration>>() == this)
        context.Remove<OrvaneManager<PurchaseConfiguration>>();
}

int PurchaseManager::PriceInCents(double price) {
    // Rounds because 19.99 times 100 comes out just under 1999 in floating point, and a cast alone
    // would give 1998.
    return static_cast<int>(std::lround(price * 100.0));
}

void PurchaseManager::SetHandlerCreator(std::string platform,
                                        shell::HandlerCreator<IPurchaseHandler> creator) {
    handler.Set(std::move(platform), std::move(creator));
}

void PurchaseManager::Init(const PurchaseConfiguration& configuration) {
    purchasingConfiguration = configuration;
    globalShop = configuration.globalShop;
    // A platform without a store leaves the handler null, which StartHandler turns into a failed
    // initialisation.
    purchaseHandler = handler.Create(context.Service<shell::CurrentPlatform>());
    if (purchaseHandler) {
        // The callbacks hold a weak reference to lifetime: an answer that arrives after the
        // manager is gone finds it expired and returns before touching any member.
        std::weak_ptr<int> alive = lifetime;
        // The listener is in place before StartHandler, because initialising is what makes the
        // store hand over unfinished transactions.
        purchaseHandler->SetDeliveryListener([this, alive](const StoreDelivery& delivery) {
            if (!alive.expired()) OnStoreDelivery(delivery);
        });
    }
    StartHandler();
}

// Does nothing before the first Init; afterwards it reuses the stored configuration, the handler
// and its delivery listener.
void PurchaseManager::RetryInit() {
    if (!purchasingConfiguration) return;
    StartHandler();
}

void PurchaseManager::StartHandler() {
    if (!purchaseHandler) {
        OnInitFailed(std::string(PurchasingUnavailable));
        return;
    }
    std::weak_ptr<int> alive = lifetime;
    purchaseHandler->Init(
        *purchasingConfiguration,
        [this, alive](std::vector<PurchaseProduct> answered) {
            if (!alive.expired()) OnInitSuccessful(std::move(answered));
        },
        [this, alive](const std::string& error) {
            if (!alive.expired()) OnInitFailed(error);
        });
}

void PurchaseManager::OnInitSuccessful(std::vector<PurchaseProduct> answered) {
    isBusy = false;
    isReady = true;
    isFailed = false;
    // Replaced before the events are raised, so a listener that looks up a product sees the new
    // list.
    storeProducts = std::move(answered);
    OnInitialisedEvent.Raise();
    // Deliveries of an earlier run that were never credited.
    if (IsPurchasePending()) OnReceivedPendingPurchase.Raise();
}

// The products of an earlier successful start are kept, so lookups still answer from them.
void PurchaseManager::OnInitFailed(const std::string& error) {
    isReady = false;
    isFailed = true;
    isBusy = false;
    OnInitialisedFailedEvent.Raise(PurchaseFailedEvent{error, {}, {}});
}

// Each refusal raises the failed event with the caller's productID and requester, so the screen
// can recognise the answer as its own. The refusals leave isBusy and the running request as they
// are.
void PurchaseManager::BuyProduct(const std::string& productID, const std::string& requester) {
    engine::Log& log = context.GetLog();
    if (isBusy) {
        log.Warning(BusyWarning);
        // The running purchase stays the one in flight; the asking screen
        // must not wait for an answer that never comes.
        OnProductPurchasedFailedEvent.Raise(
            PurchaseFailedEvent{std::string(BusyError), productID, requester});
        return;
    }
    const std::optional<PurchaseProduct> product = FindProduct(productID);
    // A product found only in ShopItems comes back as not available, so it is refused here until
    // the store has answered with it.
    if (!product || !product->availableToPurchase || !purchaseHandler) {
        log.Warning("PurchaseManager: " + productID + " cannot be bought");
        OnProductPurchasedFailedEvent.Raise(
            PurchaseFailedEvent{std::string(ProductUnavailableError), productID, requester});
        return;
    }
    if (product->isPurchased &&
        product->productType == ProductConfiguration::ProductType::NonConsumable) {
        // Owned already: the store would take no money, so nothing is given.
        log.Warning(AlreadyPurchasedWarning);
        OnProductPurchasedFailedEvent.Raise(
            PurchaseFailedEvent{std::string(AlreadyPurchasedWarning), productID, requester});
        return;
    }
    // Set before the handler is called: Deliver later uses the request to tell which screen a
    // delivery belongs to.
    isBusy = true;
    request = Request{productID, requester};
    std::weak_ptr<int> alive = lifetime;
    purchaseHandler->BuyProduct(
        productID,
        [this, alive, productID, requester] {
            if (alive.expired()) return;
            // The request ends before the event is raised, so a listener may start another
            // purchase from inside it.
            EndRequest(productID);
            PurchaseEvent deferred{*FindProduct(productID), requester, {}};
            OnPurchaseDeferredEvent.Raise(deferred);
        },
        [this, alive, productID, requester](const std::string& error) {
            if (alive.expired()) return;
            EndRequest(productID);
            OnProductPurchasedFailedEvent.Raise(PurchaseFailedEvent{error, productID, requester});
        });
}

void PurchaseManager::EndRequest(std::string_view productID) {
    // An answer for another product leaves the running request alone, so a late delivery cannot
    // free the manager in the middle of a purchase.
    if (!request || request->productID != productID) return;
    request.reset();
    isBusy = false;
}

void PurchaseManager::FailRequest(const std::string& productID, const std::string& requester,
                                  std::string error) {
    EndRequest(productID);
    OnProductPurchasedFailedEvent.Raise(
        PurchaseFailedEvent{std::move(error), productID, requester});
}

void PurchaseManager::OnStoreDelivery(const StoreDelivery& delivery) {
    engine::Log& log = context.GetLog();
    log.Info("ProcessPurchase: " + delivery.productID);
    const std::optional<PurchaseLedger::Entry> known = ledger.Find(delivery.transactionID);
    if (known && known->state != PurchaseLedger::State::Delivered) {
        // Owed, credited or refused already: never given twice. Once it is
        // credited or refused the store may forget it.
        log.Info("Purchase: transaction " + delivery.transactionID + " is known already");
        // A Validated entry is still owed its chips, so the store keeps the transaction until
        // Credit finishes it. Finishing a credited or refused one again covers a run that ended
        // after the ledger was written but before the store was told.
        if (known->state != PurchaseLedger::State::Validated)
            purchaseHandler->FinishTransaction(delivery.transactionID);
        return;
    }
    // Recorded before the check starts. An entry already at Delivered needs no new record and only
    // has its receipt checked again.
    if (!known)
        ledger.Put({delivery.transactionID, delivery.productID, PurchaseLedger::State::Delivered});
    Validate(delivery);
}

// When a receipt is sent, this returns before the outcome is known, and the answer comes later
// through OnValidated or OnValidationFailed. It can run more than once for a transaction, after a
// redelivery or a login.
void PurchaseManager::Validate(const StoreDelivery& delivery) {
    if (delivery.receiptKind == StoreDelivery::ReceiptKind::None || isRestoring) {
        if (isRestoring) context.GetLog().Info(RestoringLog);
        OnValidated(delivery);
        return;
    }
    // A delivery may name a product that neither the store list nor ShopItems knows; the bare
    // ProductNamed entry lets its receipt be checked all the same.
    const PurchaseProduct product =
        FindProduct(delivery.productID).value_or(ProductNamed(delivery.productID));
    const std::string currency = product.currency.empty() ? "USD" : product.currency;
    const int cents = PriceInCents(product.priceDecimal);
    std::weak_ptr<int> alive = lifetime;
    // The delivery is captured by value, because the answer arrives after the caller's reference
    // may have ended.
    auto onSuccess = [this, alive, delivery](const save::EmptyResult&) {
        if (alive.expired()) return;
        context.GetLog().Info(ValidationSuccessfulLog);
        // Crediting does not wait for this delay: the refresh runs on its own and OnValidated
        // follows at once.
        engine::SequenceRunner::StartGlobalSequence(
            context, shell::LerpHelper::CallAfter(SegmentRefreshDelaySeconds, [this, alive] {
                // The accepted receipt has moved the player's segment on the server.
                if (!alive.expired()) context.Service<PlayFabSegments>().GetPurchaseSegment();
            }));
        OnValidated(delivery);
    };
    auto onError = [this, alive, delivery](const save::PlayFabError& error) {
        if (alive.expired()) return;
        // The service keeps every receipt with the player it was sold to and
        // refuses another player's outright: one it has seen before is this
        // player's, accepted earlier with its answer lost on the way. The
        // ledger asks again only for a delivery not yet validated here, so
        // it is credited once.
        if (error.Error == save::PlayFabErrorCode::ReceiptAlreadyUsed) {
            context.GetLog().Info(AcceptedBeforeLog);
            OnValidated(delivery);
            return;
        }
        // The store hands over what it still holds as soon as it is up,
        // which can be before the login: the receipt is checked once the
        // player is logged in, not left until the next start.
        if (error.Error == save::PlayFabErrorCode::NotLoggedIn)
            engine::AddSingleCallListener(context.Service<save::PlayFabLogin>().OnLoggedIntoPlayfab,
                                          [this, alive, delivery](const save::LoginResult&) {
                                              if (!alive.expired()) Validate(delivery);
                                          });
        // This also runs after NotLoggedIn, so the screen gets its failure and stops waiting. If
        // the check succeeds after the login and no new request for the product is running,
        // Deliver announces the purchase as pending instead.
        OnValidationFailed(delivery, error);
    };
    auto& api = context.Service<save::PlayFabClientAPI>();
    // Deliveries of kind None have already left above, so whatever is not Google Play goes to the
    // Amazon check.
    if (delivery.receiptKind == StoreDelivery::ReceiptKind::GooglePlay)
        api.ValidateGooglePlayPurchase(currency, cents, delivery.receiptJson, delivery.signature,
                                       std::move(onSuccess), std::move(onError));
    else
        api.ValidateAmazonIAPReceipt(currency, cents, delivery.receiptId, delivery.userId,
                                     std::move(onSuccess), std::move(onError));
}

void PurchaseManager::OnValidated(const StoreDelivery& delivery) {
    // A delivery checked twice (handed over again while its first check was
    // on the way) is answered twice: only the first answer makes it owed, or
    // a credited one would be owed again.
    const std::optional<PurchaseLedger::Entry> known = ledger.Find(delivery.transactionID);
    if (known && known->state != PurchaseLedger::State::Delivered) return;
    // Stored before Deliver runs, because both credit routes read the ledger and pay only what
    // they find as Validated.
    ledger.Put({delivery.transactionID, delivery.productID, PurchaseLedger::State::Validated});
    Deliver(delivery.transactionID, delivery.productID);
}

void PurchaseManager::OnValidationFailed(const StoreDelivery& delivery,
                                         const save::PlayFabError& error) {
    context.GetLog().Warning(std::string(ValidationFailedLog) + error.Report());
    // A copy, because FailRequest clears the request before it puts the requester into its event.
    const std::string requester = request ? request->requester : std::string();
    if (RefusesReceipt(error.Error)) {
        // Recorded before the store is told to finish. If the run ends in between, the next
        // delivery finds the entry Rejected and OnStoreDelivery finishes it then.
        ledger.Put({delivery.transactionID, delivery.productID, PurchaseLedger::State::Rejected});
        purchaseHandler->FinishTransaction(delivery.transactionID);
        // A refused delivery left from earlier must not fail a purchase of another product that is
        // still waiting for its own answer.
        if (request && request->productID == delivery.productID)
            FailRequest(delivery.productID, requester, std::string(ReceiptRefusedError));
        return;
    }
    // Left unfinished with the store, which hands it over again at the
    // next initialisation.
    if (request && request->productID == delivery.productID)
        FailRequest(delivery.productID, requester, std::string(ValidationPendingError));
}

// The screen whose request matches gets the first chance to credit, while the purchased event is
// raised. The ledger is then read afresh: Credited means the screen did it and nothing follows,
// while Validated means the chips are still owed and the pending event is raised. Without a
// matching request only the second step runs.
void PurchaseManager::Deliver(const std::string& transactionID, const std::string& productID) {
    if (request && request->productID == productID) {
        // Copied before EndRequest clears the request it comes from.
        const std::string requester = request->requester;
        EndRequest(productID);
        UnlockProduct(productID);
        claimable = PurchaseEvent{FindProduct(productID).value_or(ProductNamed(productID)),
                                  requester, transactionID};
        // Listeners get their own copy, since a successful CreditPurchase resets claimable while
        // the event is still being raised.
        const PurchaseEvent purchased = *claimable;
        OnProductPurchasedEvent.Raise(purchased);
        // The claim ends with the event. A screen that keeps its PurchaseEvent and tries to credit
        // it later gets nothing, because the purchase then belongs to the pending route.
        claimable.reset();
    }
    const std::optional<PurchaseLedger::Entry> entry = ledger.Find(transactionID);
    if (entry && entry->state == PurchaseLedger::State::Validated) {
        context.GetLog().Info("Pending Purchase");
        OnReceivedPendingPurchase.Raise();
    }
}

std::optional<double> PurchaseManager::CreditPurchase(const PurchaseEvent& purchase) {
    return CreditClaimable(purchase, std::nullopt);
}

// For a screen that works out the amount itself. Zero is accepted; a negative, infinite or NaN
// amount is refused before the ledger is touched.
std::optional<double> PurchaseManager::CreditPurchase(const PurchaseEvent& purchase,
                                                      double chips) {
    // Refused here, not by the balance: the ledger would say credited for
    // chips the balance never took.
    if (!std::isfinite(chips) || chips < 0) {
        context.GetLog().Error("Purchase: " + purchase.product.id + " cannot pay that amount");
        return std::nullopt;
    }
    return CreditClaimable(purchase, chips);
}

std::optional<double> PurchaseManager::CreditClaimable(const PurchaseEvent& purchase,
                                                       std::optional<double> amount) {
    // Transaction and requester must both match the purchase now on offer, so another screen
    // listening to the same event cannot take the credit.
    if (!claimable || claimable->transactionID != purchase.transactionID ||
        claimable->requester != purchase.requester)
        return std::nullopt;
    const std::optional<PurchaseLedger::Entry> entry = ledger.Find(purchase.transactionID);
    if (!entry || entry->state != PurchaseLedger::State::Validated) return std::nullopt;
    // The product is taken from the ledger entry, not from the event the caller passed in.
    const double chips = amount.value_or(ChipsOf(entry->productID));
    if (!Credit(*entry, chips)) return std::nullopt;
    // A second call during the same event now finds nothing to claim. After a failed credit the
    // claim stays, as the chips are still owed.
    claimable.reset();
    return chips;
}

// Credits at most one entry per call, the earliest recorded first, so the caller can confirm each
// and then ask again. It also returns nullopt when a credit could not be stored, which stops a
// caller that repeats until nothing is left.
std::optional<PurchaseManager::CreditedPurchase> PurchaseManager::CreditPendingPurchase() {
    for (const PurchaseLedger::Entry& entry : ledger.Entries()) {
        if (entry.state != PurchaseLedger::State::Validated) continue;
        const double chips = ChipsOf(entry.productID);
        if (!Credit(entry, chips)) return std::nullopt;
        return CreditedPurchase{entry.productID, chips};
    }
    return std::nullopt;
}

bool PurchaseManager::IsPurchasePending() const {
    for (const PurchaseLedger::Entry& entry : ledger.Entries())
        if (entry.state == PurchaseLedger::State::Validated) return true;
    return false;
}

// A bucket product is worth what the bucket holds at this moment, not a ShopItems amount, so this
// has to be read before BucketPurchased empties it.
double PurchaseManager::ChipsOf(const std::string& productID) const {
    if (ShopItems::IsBucketProduct(productID)) {
        if (auto* bucket = context.Find<IBucketPurchaseValue>())
            return bucket->BucketPurchaseChips(productID);
        context.GetLog().Warning("Purchase: no golden bucket to pay " + productID +
                                 "; 0 chips credited");
        return 0;
    }
    const std::optional<ShopItem> item = ShopItems::GetItemforID(productID);
    return item ? item->chips : 0;
}

// Both credit routes end here. The callers have already checked that the entry is Validated; this
// method does not check it again.
bool PurchaseManager::Credit(const PurchaseLedger::Entry& entry, double chips) {
    const std::optional<ShopItem> item = ShopItems::GetItemforID(entry.productID);
    const double price = item ? item->price : 0;
    if (auto* analytics = context.Find<FirebaseEventCreator>(); analytics && item)
        analytics->LogPurchaseEvent(item->trackingID, price);
    auto& globals = context.Service<save::GlobalsAccessor>();
    // The balance, the revenue, the first-purchase flag and the ledger entry are written between
    // here and Commit so that they are stored together. A write moved out of this span could leave
    // chips given for an entry still marked as owed, or an entry marked as credited without its
    // chips.
    engine::KeyValueTransaction transaction(context.Store());
    globals.AddMoneyWithEvent(chips, save::ChipsEarnedType::Purchase);
    globals.SetLifeTimeRevenue(globals.LifeTimeRevenue() + price);
    globals.SetFirstPurchaseDone(true);
    ledger.Put({entry.transactionID, entry.productID, PurchaseLedger::State::Credited});
    if (!transaction.Commit()) {
        context.GetLog().Error("Purchase: the credit of " + entry.transactionID +
                               " could not be stored; it stays owed");
        return false;
    }
    // Only a stored credit lets the store forget the transaction.
    if (purchaseHandler) purchaseHandler->FinishTransaction(entry.transactionID);
    // The bucket empties only after the commit, so a credit that could not be stored leaves its
    // value for the next try.
    if (ShopItems::IsBucketProduct(entry.productID))
        if (auto* bucket = context.Find<IBucketPurchaseValue>())
            bucket->BucketPurchased(entry.productID);
    return true;
}

// Searches only what the store answered and throws for any other id. FindProduct is the lookup for
// an id that may be unknown.
PurchaseProduct PurchaseManager::GetPurchaseProduct(const std::string& productID) const {
    for (const PurchaseProduct& product : storeProducts)
        if (product.id == productID) return product;
    throw std::invalid_argument("productID " + productID + " not found");
}

// The store's own entry wins. Otherwise a ShopItems product is returned with its listed price so
// that it can be shown, but not bought; an id in neither gives nullopt.
std::optional<PurchaseProduct> PurchaseManager::FindProduct(const std::string& productID) const {
    for (const PurchaseProduct& product : storeProducts)
        if (product.id == productID) return product;
    const std::optional<ShopItem> item = ShopItems::GetItemforID(productID);
    if (!item) return std::nullopt;
    PurchaseProduct unavailable = ProductNamed(productID);
    unavailable.price = PriceText(item->price);
    unavailable.priceDecimal = item->price;
    unavailable.availableToPurchase = false;
    return unavailable;
}

// Marks only the list in memory, which the next successful initialisation replaces. BuyProduct
// reads the mark to refuse a second purchase; consumables are passed over and stay buyable.
void PurchaseManager::UnlockProduct(const std::string& productID) {
    for (PurchaseProduct& product : storeProducts)
        if (product.id == productID &&
            product.productType == ProductConfiguration::ProductType::NonConsumable)
            product.isPurchased = true;
}

void PurchaseManager::RestorePurchases() {
    // Only Apple's store needs a restore, and the game has no Apple store.
    context.GetLog().Warning(RestoreIgnoredWarning);
    // Raised although nothing was restored, so a screen waiting for the restore to end still gets
    // its answer.
    OnPurchaseRestoredEvent.Raise();
}

// The handler is not asked: whatever the product, the answer is the earliest date, which lies
// before any current time.
engine::DateTime PurchaseManager::GetSubscriptionExpirationDate(const std::string&) const {
    return engine::DateTime::MinValue();
}

}  // namespace paigow::economy
