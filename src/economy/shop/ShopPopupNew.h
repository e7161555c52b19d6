#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

class IAdManager;
class ShopModule;
class RateUsPopup;
struct PurchaseEvent;
struct PurchaseFailedEvent;

// The shop: the chip packs for real money, the free bonus and a rewarded
// video. It credits only the purchases it asked for itself, while the
// manager raises them; anything else is PendingPurchaseCheck's.
class ShopPopupNew final : public shell::StandardPopup {
public:
    struct Shared {
        // The shop of the screen on show.
        ShopPopupNew* instance = nullptr;
    };

    static constexpr std::string_view NodeName = "ShopPopupNew";
    // The buttons of the lobby and the table that open it.
    static constexpr std::string_view ShopButtonName = "ShopButton";
    // How the shop names itself to the purchase manager.
    static constexpr std::string_view RequesterName = "ShopPopupNew";
    static constexpr std::string_view CloseButtonName = "ShopCloseButton";
    static constexpr std::string_view WatchVideoButtonName = "WatchVideoButton";
    static constexpr std::string_view WatchVideoInactiveName = "WatchVideoInactive";
    static constexpr std::string_view CollectCoinsButtonName = "CollectCoinsButton";
    static constexpr std::string_view CollectCoinsAndRateUsButtonName =
        "CollectCoinsAndRateUsButton";
    static constexpr std::string_view CollectCoinsCooldownName = "CollectCoinsCooldown";
    static constexpr std::string_view CollectCoinsCooldownTextName = "CollectCoinsCooldownText";
    static constexpr std::string_view BalanceTextName = "ShopBalanceText";
    static constexpr std::string_view InfoNoPurchaseName = "ShopInfoNoPurchase";
    static constexpr std::string_view ActivityIndicatorName = "ShopActivityIndicator";
    static constexpr std::string_view OfflineText = "You are offline";
    static constexpr std::string_view VideoAbortedLog = "Video Ad Aborted";
    static constexpr double WatchAdChips = 10000;

    // The regular tiles, in shop order.
    static const std::vector<std::string>& ShopProducts();
    // "ShopModule_" + product id; its buttons add "Buy" and "BuyInactive".
    static std::string ModuleName(std::string_view productID);

    // The shop, hidden, on popupCanvas.
    static ShopPopupNew& Build(engine::Node& popupCanvas);
    ~ShopPopupNew() override;

    void Show();
    void CloseButtonPressed();
    void OnLobbyShopButtonPressed();
    void OnGameShopButtonPressed();

    void ShopModuleButtonPressed(const std::string& purchaseID);
    void WatchVideoButtonPressed();
    void UpdateCollectFreeCoinsButton();
    void CollectCoinsButtonPressed();
    void CollectCoinsAndRateUsButtonPressed();
    void SetShopButtonsActive(bool active);
    void ShowActivityIndicator();
    void HideActivityIndicator();
    void UpdateVideoButton();
    void UpdateInfoText();
    void UpdateBalance();

    std::vector<ShopModule*> shopModules;
    engine::Node* WatchVideoButton = nullptr;
    engine::Node* WatchVideoInactive = nullptr;
    engine::Node* CollectCoinsButton = nullptr;
    engine::Node* CollectCoinsAndRateUsButton = nullptr;
    engine::Node* CollectCoinsCooldown = nullptr;
    engine::Node* watchAdText = nullptr;
    engine::Node* watchAdTextInactive = nullptr;
    engine::Node* collectCoinsText = nullptr;
    engine::Node* collectCoinsAndRateUsCoinsText = nullptr;
    engine::Node* collectCoinsCooldownText = nullptr;
    engine::Node* infoNoPurchase = nullptr;
    engine::Node* activityIndicatorSmall = nullptr;
    // The player's chips, so that a purchase shows where it went.
    engine::Node* balanceText = nullptr;
    // The rating dialog of the shop's own screen; the published one when null.
    RateUsPopup* rateUsPopup = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnInitialised();
    void OnInitialisedFailed(const PurchaseFailedEvent& e);
    void OnProductPurchased(const PurchaseEvent& e);
    void OnProductPurchasedFailed(const PurchaseFailedEvent& e);
    void OnPurchaseDeferred(const PurchaseEvent& e);
    void OnUnskippableVideoAdFinished();
    void OnUnskippableVideoAdAborted();
    void OnUnskippableVideoAdOpened();
    void SetMusicVolume(float volume);
    bool IsLoaderShown() const;
    void ShowLoader();
    void HideLoader();
    void PayFreeBonus();
    bool Online() const;

    // The product this shop asked for and has not heard back on.
    std::string inFlight;
    engine::SubscriptionSet whileVisible;
    // A rewarded video this shop asked for and has not paid.
    bool videoRequested = false;
    // The manager whose video outcomes the shop hears, for its lifetime.
    IAdManager* videoOutcomeFrom = nullptr;
    engine::SubscriptionSet videoOutcome;
};

}  // namespace paigow::economy
