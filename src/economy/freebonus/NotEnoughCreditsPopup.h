#pragma once

#include <functional>
#include <string_view>

#include "economy/INotEnoughCreditsPopup.h"
#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

// Tells the player that the balance cannot cover the bet, in the words of
// the table being played, and offers more chips. Built on the table's popup
// canvas; while it exists it serves as the context's
// economy::INotEnoughCreditsPopup, unless another was provided first.
class NotEnoughCreditsPopup final : public shell::StandardPopup, public INotEnoughCreditsPopup {
public:
    static constexpr std::string_view NodeName = "NotEnoughCreditsPopup";
    static constexpr std::string_view TextClassicName = "NotEnoughCreditsTextClassic";
    static constexpr std::string_view TextFaceUpName = "NotEnoughCreditsTextFaceUp";
    static constexpr std::string_view CloseButtonName = "NotEnoughCreditsCloseButton";
    static constexpr std::string_view GetMoreCoinsButtonName = "NotEnoughCreditsGetMoreButton";
    static constexpr std::string_view ClassicText =
        "You do not have enough chips for these bets.\n"
        "Lower your Play or Fortune Bonus bet, or get more chips.";
    static constexpr std::string_view FaceUpText =
        "You do not have enough chips for these bets.\n"
        "Lower your Play or Ace-High Bonus bet, or get more chips.";

    struct Shared {
        // Opens the shop after the dialog has closed; set by the shop. Until
        // there is one, getting more chips only closes the dialog.
        std::function<void()> OpenShop;
    };

    // The dialog, hidden, on popupCanvas.
    static NotEnoughCreditsPopup& Build(engine::Node& popupCanvas);
    ~NotEnoughCreditsPopup() override;

    void Show() override;
    void CloseButtonPressed() { OnCloseButtonPressed(); }
    void GetMoreCoinsButtonPressed();

    engine::Node* textClassic = nullptr;
    engine::Node* textFaceUp = nullptr;
};

}  // namespace paigow::economy
