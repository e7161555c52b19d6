#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "economy/purchase/PurchaseEvent.h"
#include "economy/purchase/PurchaseFailedEvent.h"
#include "engine/Event.h"
#include "engine/NodeRef.h"
#include "shell/StandardPopup.h"

namespace paigow::engine {
class Context;
class Node;
}  // namespace paigow::engine

namespace paigow::economy {

class GoldenBucket;

// Sells the golden bucket: shows what it holds and buys its product. Only
// the purchase this dialog asked for is credited here, so that a pack bought
// elsewhere while the dialog is open leaves the bucket alone.
class GoldenBucketMaxedOutPopup final : public shell::StandardPopup {
public:
    static constexpr std::string_view NodeName = "GoldenBucketMaxedOutPopup";
    static constexpr std::string_view HeaderText = "GOLDEN BUCKET";
    static constexpr std::string_view PurchaseID = "goldenBucket";
    // How this dialog names itself to the purchase manager.
    static constexpr std::string_view Requester = "GoldenBucketMaxedOutPopup";
    static constexpr std::string_view CloseButtonName = "GoldenBucketCloseButton";
    static constexpr std::string_view HeaderName = "GoldenBucketTitle";
    static constexpr std::string_view CoinAmountName = "GoldenBucketCoinAmount";
    static constexpr std::string_view BuyButtonName = "GoldenBucketBuyButton";
    static constexpr std::string_view InfoButtonName = "GoldenBucketInfoButton";
    static constexpr std::string_view MaxBadgeName = "GoldenBucketMaxBadge";
    static constexpr std::string_view LoaderName = "GoldenBucketLoader";
    static constexpr std::string_view PictureName = "GoldenBucketPicture";
    static constexpr float DisabledAlpha = 0.4f;

    struct Shared {
        // The scene's dialog; a weak reference, since a dialog that was never
        // opened is destroyed with its scene without being told.
        engine::NodeRef instance;
        GoldenBucketMaxedOutPopup* Instance() const;
    };

    // The dialog, hidden, on popupCanvas; it is the scene's dialog until it
    // is destroyed.
    static GoldenBucketMaxedOutPopup& Build(engine::Node& popupCanvas);
    // Opens the scene's dialog; nothing without one.
    static void Show(engine::Context& context);

    // "12,345<sprite=0>".
    static std::string FormatCoins(double coins);

    void Init();
    void ActivateButton(bool active);
    void InfoButtonPressed();
    void BuyButtonPressed();
    void Hide() override;

    void OnInitialised();
    void OnInitialisedFailed(const PurchaseFailedEvent& failure);
    void OnProductPurchased(const PurchaseEvent& purchase);
    void OnPurchaseDeferred(const PurchaseEvent& purchase);
    void OnProductPurchasedFailed(const PurchaseFailedEvent& failure);

    engine::Node* headerText = nullptr;
    engine::Node* coinAmountText = nullptr;
    engine::Node* buyButton = nullptr;
    engine::Node* buyButtonText = nullptr;
    engine::Node* maxBadge = nullptr;
    engine::Node* loader = nullptr;
    GoldenBucket* bucket = nullptr;

private:
    bool StoreReady() const;
    void ListenToPurchases();

    // The purchase events, heard only while the dialog is on the screen;
    // dropped with the dialog when a scene change destroys it.
    engine::SubscriptionSet purchaseListeners;
    // The product this dialog asked for and has not yet been told about.
    std::string pendingProduct;
};

}  // namespace paigow::economy
