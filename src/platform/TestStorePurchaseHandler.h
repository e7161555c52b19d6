#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/purchase/IPurchaseHandler.h"
#include "platform/TestPurchasePopup.h"

namespace paigow::engine {
class Context;
class SceneManager;
}  // namespace paigow::engine

namespace paigow::platform {

// The desktop's store: it sells the catalogue at its dollar prices and lets
// the player choose in a checkout dialog how each purchase goes. Receipts
// are signed by the cloud service's test store for the logged-in player, so
// they are checked as a real store's would be. Like a real store it keeps
// every transaction it has charged, on the device, until the game has
// finished it, and hands it over again at every initialisation; a payment
// left for later is approved a while after, or at the next start.
class TestStorePurchaseHandler final : public economy::IPurchaseHandler {
public:
    static constexpr std::string_view CanvasName = "TestStoreDialogues";
    // Above every other dialog, the save's included.
    static constexpr int CanvasSortOrder = 300;
    static constexpr std::string_view Currency = "USD";
    static constexpr std::string_view FailedLog = "PURCHASE FAILED: ";

    struct Settings {
        // How long the store takes to answer its products.
        float loadSeconds = 0.5f;
        // How long a payment left for later takes to be approved in this run.
        float deferredApprovalSeconds = 10.0f;
        // A closed store fails every initialisation.
        bool open = true;
    };

    // Makes the checkout on a canvas over everything and gives the purchase
    // manager this store for the desktop.
    static void Install(engine::Context& context, engine::SceneManager& scenes);
    static void Install(engine::Context& context, engine::SceneManager& scenes, Settings settings);

    TestStorePurchaseHandler(engine::Context& context, TestPurchasePopup* checkout,
                             Settings settings);
    ~TestStorePurchaseHandler() override;

    void SetDeliveryListener(DeliveryListener listener) override;
    void Init(const economy::PurchaseConfiguration& configuration, InitSuccess successfulCallback,
              Failure failureCallback) override;
    void BuyProduct(const std::string& productID, Deferred deferredCallback,
                    Failure failureCallback) override;
    void FinishTransaction(const std::string& transactionID) override;
    engine::DateTime GetSubscriptionExpirationDate(const std::string& productID) override;

private:
    // A transaction the store holds: charged and not finished, or a payment
    // not yet approved (no receipt yet).
    struct Held {
        std::string productID;
        std::string transactionID;
        bool deferred = false;
        std::string receiptJson;
        std::string signature;
    };

    void AnswerProducts(const InitSuccess& successfulCallback, const Failure& failureCallback);
    void OnChoice(const std::string& productID, TestPurchasePopup::Choice choice);
    // Signs a purchase with the service; onSigned gets the charged transaction.
    void Charge(const std::string& productID, std::function<void(const Held&)> onSigned,
                std::function<void()> onFailed);
    void ApproveDeferred();
    void Deliver(const Held& held) const;
    void Fail(const std::string& reason);
    std::vector<Held> Stored() const;
    void Store(const std::vector<Held>& held);
    void Keep(const Held& held);

    engine::Context& context;
    TestPurchasePopup* checkout;
    Settings settings;
    std::vector<std::string> configured;
    // Deferred payments being approved now, so that none is charged twice.
    std::vector<std::string> approving;
    DeliveryListener deliveryListener;
    Deferred onDeferred;
    Failure onFailed;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::platform
