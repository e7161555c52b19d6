#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

class ShopPopupNew;

// One product tile of the shop with its buy button. The usable and the
// greyed button never show together; a product the store did not answer
// stays greyed with the catalogue's price.
class ShopModule final : public engine::Behaviour {
public:
    static constexpr std::string_view SpecialID = "special";

    std::string purchaseID;
    ShopPopupNew* shop = nullptr;
    engine::Node* baseCoinText = nullptr;
    engine::Node* buyButtonText = nullptr;
    engine::Node* buyButtonInactiveText = nullptr;
    engine::Node* button_active = nullptr;
    engine::Node* button_inactive = nullptr;

    void SetPriceString();
    // Usable only for a product the store sells now.
    void Activate();
    void Deactivate();
    void ButtonPressed();
    bool IsSellable() const;

protected:
    void OnEnable() override { SetPriceString(); }
};

}  // namespace paigow::economy
