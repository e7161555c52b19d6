#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::platform {

// The desktop test store's checkout: the product, its chips and its price,
// and how the purchase should go. No money changes hands.
class TestPurchasePopup final : public shell::StandardPopup {
public:
    enum class Choice { Buy, Cancel, DeclinedPayment, PayLater, ChargedNotDelivered };

    static constexpr std::string_view NodeName = "TestPurchasePopup";
    static constexpr std::string_view Title = "TEST PURCHASE – no real money is charged";
    static constexpr std::string_view ProductTextName = "TestPurchaseProductText";
    static constexpr std::string_view BuyButtonName = "TestPurchaseBuyButton";
    static constexpr std::string_view CancelButtonName = "TestPurchaseCancelButton";
    static constexpr std::string_view DeclineButtonName = "TestPurchaseDeclineButton";
    static constexpr std::string_view PayLaterButtonName = "TestPurchasePayLaterButton";
    static constexpr std::string_view NotDeliveredButtonName = "TestPurchaseNotDeliveredButton";

    // The dialog, hidden, on popupCanvas.
    static TestPurchasePopup& Build(engine::Node& popupCanvas);

    // Shows the product and answers the player's choice once; closing the
    // dialog any other way cancels.
    void Ask(const std::string& productText, std::function<void(Choice)> onChoice);

    void Hide() override;
    void BackButtonTrigger() override;

    engine::Node* productText = nullptr;

private:
    void Choose(Choice choice);

    std::function<void(Choice)> answer;
};

}  // namespace paigow::platform
