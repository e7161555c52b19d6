#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "economy/liveops/LiveOpsPack.h"
#include "engine/Event.h"
#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

struct PurchaseEvent;
struct PurchaseFailedEvent;

// The 24-hour special offer: the pack's chips struck through, its bonus, the
// chips with the bonus, the time left and the price. It sells the pack it
// shows and pays the chips it shows, whatever offer arrives while it is
// open; it credits only the purchase it asked for itself, while the
// purchase manager raises it.
class SpecialOfferPopup final : public shell::StandardPopup {
public:
    struct Shared {
        // True when the dialog opens on an offer; false once it was bought.
        engine::Event<bool> OnToggleSpecialOffer;
    };

    static constexpr std::string_view NodeName = "SpecialOfferPopup";
    static constexpr std::string_view RequesterName = "SpecialOfferPopup";
    static constexpr std::string_view TimerTextName = "SpecialOfferTimer";
    static constexpr std::string_view CoinIconName = "SpecialOfferCoinIcon";
    static constexpr std::string_view BaseCoinsTextName = "SpecialOfferBaseCoins";
    static constexpr std::string_view BonusTextName = "SpecialOfferBonus";
    static constexpr std::string_view NewCoinsTextName = "SpecialOfferNewCoins";
    static constexpr std::string_view BuyButtonName = "SpecialOfferBuyButton";
    static constexpr std::string_view BuyButtonLabelName = "SpecialOfferBuyButtonLabel";
    static constexpr std::string_view SpinnerName = "SpecialOfferSpinner";
    static constexpr std::string_view CloseButtonName = "SpecialOfferCloseButton";
    static constexpr std::string_view ShowLog = "Grab offerString: ";
    static constexpr std::string_view RefusedLog = "fail";
    // One picture for each price band (LiveOpsPack::PricePointToIndex).
    static constexpr std::array<std::string_view, 4> DefaultCoinIcons{
        "chip_100000", "chip_1000000", "chip_10000000", "chip_20000000"};

    // The dialog, hidden, on popupCanvas.
    static SpecialOfferPopup& Build(engine::Node& popupCanvas);

    // "<s>5,000,000</s><sprite=0>", "+ 25% BONUS", "6,250,000<sprite=0>".
    static std::string BaseCoinsText(const LiveOpsPack& pack);
    static std::string BonusText(const LiveOpsPack& pack);
    static std::string NewCoinsText(const LiveOpsPack& pack);

    // Opens on the offer offerString, when it is one; a dialog on screen
    // stays on the offer it shows.
    void Show(const std::string& offerString);
    void OnBuyButtonPressed();
    void UpdateTime();
    // Closes, except while a purchase is on its way.
    void OnCloseButtonPressed() override;

    // The offer on show.
    const std::optional<LiveOpsPack>& ShownPack() const { return pack; }

    engine::Node* timerText = nullptr;
    engine::Node* coinsBaseText = nullptr;
    engine::Node* bonusText = nullptr;
    engine::Node* coinsNewText = nullptr;
    engine::Node* coinIcon = nullptr;
    std::array<std::string, 4> coinIcons{};
    engine::Node* buttonBuy = nullptr;
    engine::Node* buyButtonText = nullptr;
    engine::Node* spinner = nullptr;
    std::string offerString;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnProductPurchased(const PurchaseEvent& e);
    void OnPurchaseEnded(const std::string& requester);
    void UpdateBuyButton();
    std::string PriceText() const;
    // The shown offer is still the player's, with time left.
    bool ShownPackIsActive() const;
    void SetSpinner(bool on);

    std::optional<LiveOpsPack> pack;
    // A purchase asked for and not yet answered.
    bool inFlight = false;
    engine::SubscriptionSet whileVisible;
};

}  // namespace paigow::economy
