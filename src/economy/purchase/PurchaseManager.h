#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/OrvaneManager.h"
#include "economy/PurchaseConfiguration.h"
#include "economy/purchase/IPurchaseHandler.h"
#include "economy/purchase/PurchaseEvent.h"
#include "economy/purchase/PurchaseFailedEvent.h"
#include "economy/purchase/PurchaseLedger.h"
#include "economy/purchase/PurchaseProduct.h"
#include "economy/purchase/StoreDelivery.h"
#include "engine/DateTime.h"
#include "engine/Event.h"
#include "shell/framework/HandlerMap.h"

namespace paigow::engine {
class Context;
}
namespace paigow::save {
struct PlayFabError;
}

namespace paigow::economy {

// Every real-money purchase: loads the products from the platform's store,
// starts a purchase for the screen that asks, records each delivery on the
// device before the store forgets it, has its receipt checked by the cloud
// service and credits it exactly once — by the screen that asked, while
// OnProductPurchasedEvent is raised, or else by PendingPurchaseCheck.
// Reached as Orvane::purchase() (context.Service<economy::PurchaseManager>());
// made, it is the framework's purchase manager that start-up initialises.
class PurchaseManager final : public OrvaneManager<PurchaseConfiguration> {
public:
    static constexpr std::string_view BusyWarning =
        "PurchaseManager is busy! Call will be ignored. Deactivate users UI while PurchaseManager "
        "is busy to prevent this warning.";
    static constexpr std::string_view AlreadyPurchasedWarning = "Product already purchased";
    static constexpr std::string_view RestoreIgnoredWarning =
        "RestorePurchases is only necessary on iOS. This will be ignored on other platforms.";
    static constexpr std::string_view ValidationSuccessfulLog = "PlayFab Validation successful!";
    static constexpr std::string_view AcceptedBeforeLog =
        "Purchase: the receipt was accepted before; crediting it";
    static constexpr std::string_view ValidationFailedLog = "PlayFab Validation failed: ";
    static constexpr std::string_view RestoringLog = "Restoring... Don't track event.";
    static constexpr std::string_view PurchasingUnavailable = "Purchasing Unavailable";
    // Reasons of failed purchases the manager decides itself.
    static constexpr std::string_view BusyError = "ExistingPurchasePending";
    static constexpr std::string_view ProductUnavailableError = "ProductUnavailable";
    static constexpr std::string_view ReceiptRefusedError = "SignatureInvalid";
    // Paid, but the receipt could not be checked yet: credited once it is.
    static constexpr std::string_view ValidationPendingError = "ValidationPending";
    // The purchase segment is asked again this long after a validated receipt.
    static constexpr float SegmentRefreshDelaySeconds = 3.0f;

    explicit PurchaseManager(engine::Context& context);
    ~PurchaseManager() override;
    PurchaseManager(const PurchaseManager&) = delete;
    PurchaseManager& operator=(const PurchaseManager&) = delete;

    // Store cents: the price rounded to the nearest cent (19.99 is 1999).
    static int PriceInCents(double price);

    void Init(const PurchaseConfiguration& purchasingConfiguration) override;
    void RetryInit();
    // Gives a platform its store, before Init: the stores are made above
    // this layer.
    void SetHandlerCreator(std::string platform, shell::HandlerCreator<IPurchaseHandler> creator);

    // requester names the asking screen; the purchase's events carry it.
    // Every call ends in OnProductPurchasedEvent, OnPurchaseDeferredEvent or
    // OnProductPurchasedFailedEvent for it.
    void BuyProduct(const std::string& productID, const std::string& requester);
    // Credits a delivery raised with OnProductPurchasedEvent, for the screen
    // it was raised for, during that raise: the chips the product pays (the
    // bucket's value for a bucket product), or none when it is not that
    // screen's or has been credited already.
    std::optional<double> CreditPurchase(const PurchaseEvent& purchase);
    // The same for a screen that sold the product for its own amount of
    // chips (the special offer's bonus): those chips instead of the
    // catalogue's. An amount that is negative or not finite credits
    // nothing, and the delivery stays owed.
    std::optional<double> CreditPurchase(const PurchaseEvent& purchase, double chips);
    // A delivery nobody credited: the first one, credited now with the
    // catalogue amount. Its product and chips.
    struct CreditedPurchase {
        std::string productID;
        double chips = 0;
    };
    std::optional<CreditedPurchase> CreditPendingPurchase();
    bool IsPurchasePending() const;

    // Throws std::invalid_argument "productID <id> not found" for a product
    // the store did not answer.
    PurchaseProduct GetPurchaseProduct(const std::string& productID) const;
    // The store's product, or for a catalogue product it did not answer, the
    // catalogue's price marked not available; none for an unknown id.
    std::optional<PurchaseProduct> FindProduct(const std::string& productID) const;
    void UnlockProduct(const std::string& productID);
    void RestorePurchases();
    engine::DateTime GetSubscriptionExpirationDate(const std::string& productID) const;

    bool isReady = false;
    bool isFailed = false;
    bool isRestoring = false;
    bool isBusy = false;
    GlobalShopHandler* globalShop = nullptr;
    const std::vector<PurchaseProduct>& products() const { return storeProducts; }

    engine::Event<> OnInitialisedEvent;
    engine::Event<const PurchaseFailedEvent&> OnInitialisedFailedEvent;
    engine::Event<const PurchaseEvent&> OnProductPurchasedEvent;
    engine::Event<const PurchaseFailedEvent&> OnProductPurchasedFailedEvent;
    engine::Event<> OnPurchaseRestoredEvent;
    engine::Event<const PurchaseFailedEvent&> OnPurchaseRestoredFailedEvent;
    engine::Event<const PurchaseEvent&> OnPurchaseDeferredEvent;
    // A delivery is waiting for PendingPurchaseCheck.
    engine::Event<> OnReceivedPendingPurchase;

private:
    struct Request {
        std::string productID;
        std::string requester;
    };

    void StartHandler();
    void OnInitSuccessful(std::vector<PurchaseProduct> answered);
    void OnInitFailed(const std::string& error);
    void OnStoreDelivery(const StoreDelivery& delivery);
    void Validate(const StoreDelivery& delivery);
    void OnValidated(const StoreDelivery& delivery);
    void OnValidationFailed(const StoreDelivery& delivery, const save::PlayFabError& error);
    void Deliver(const std::string& transactionID, const std::string& productID);
    void EndRequest(std::string_view productID);
    void FailRequest(const std::string& productID, const std::string& requester, std::string error);
    // The delivery being raised, with amount or else the catalogue's chips.
    std::optional<double> CreditClaimable(const PurchaseEvent& purchase,
                                          std::optional<double> amount);
    // Chips the product pays and the credit recorded, in one store
    // transaction; false (nothing changed) when the store refused it.
    bool Credit(const PurchaseLedger::Entry& entry, double chips);
    double ChipsOf(const std::string& productID) const;

    engine::Context& context;
    shell::HandlerMap<IPurchaseHandler> handler;
    std::unique_ptr<IPurchaseHandler> purchaseHandler;
    std::optional<PurchaseConfiguration> purchasingConfiguration;
    std::vector<PurchaseProduct> storeProducts;
    PurchaseLedger ledger;
    // The purchase in flight.
    std::optional<Request> request;
    // The delivery being raised to its screen, which alone may credit it.
    std::optional<PurchaseEvent> claimable;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::economy
