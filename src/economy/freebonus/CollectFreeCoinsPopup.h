#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

// The table's invitation to collect the free bonus. It pays nothing itself:
// collecting opens the shop, where the bonus is collected.
class CollectFreeCoinsPopup final : public shell::StandardPopup {
public:
    static constexpr std::string_view NodeName = "CollectFreeCoinsPopup";
    static constexpr std::string_view InfoTextName = "CollectFreeCoinsInfoText";
    static constexpr std::string_view CollectButtonName = "CollectFreeCoinsCollectButton";
    static constexpr std::string_view CloseButtonName = "CollectFreeCoinsCloseButton";

    // "Get your FREE <color=yellow>100,000</color><sprite=0>"
    static std::string InfoText(double chips);

    // The dialog, hidden, on popupCanvas.
    static CollectFreeCoinsPopup& Build(engine::Node& popupCanvas);

    void Show();
    void CollectPressed();
    void CloseButtonPressed();

    engine::Node* infoText = nullptr;
    // Opens the shop; without it collecting only closes the invitation.
    std::function<void()> openShop;
};

}  // namespace paigow::economy
