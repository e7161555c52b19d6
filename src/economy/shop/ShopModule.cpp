/*
 * Fills a shop tile's price labels and switches between its usable and greyed button, asking the
 * purchase manager anew on each call. The shop drives Activate and Deactivate for all its tiles,
 * and a press goes back to the shop with the product's ID.
 */
#include "economy/shop/ShopModule.h"

#include <optional>

#include "economy/Orvane.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/shop/ShopPopupNew.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"

namespace paigow::economy {

void ShopModule::SetPriceString() {
    if (purchaseID.empty() || purchaseID == SpecialID) return;
    // FindProduct, not GetPurchaseProduct: a product missing from the
    // store's answer shows the catalogue's price instead of failing the shop.
    const std::optional<PurchaseProduct> product =
        Orvane(context()).purchase().FindProduct(purchaseID);
    // With no product found, the labels keep the text they were built with.
    if (!product) return;
    if (buyButtonText != nullptr) buyButtonText->SetText("<b>" + product->price + "</b>");
    if (buyButtonInactiveText != nullptr)
        buyButtonInactiveText->SetText("<b>" + product->price + "</b>");
}

bool ShopModule::IsSellable() const {
    const PurchaseManager& purchases = Orvane(context()).purchase();
    // Until the manager is ready nothing counts as sellable, even if FindProduct would return a
    // product.
    if (!purchases.isReady) return false;
    const std::optional<PurchaseProduct> product = purchases.FindProduct(purchaseID);
    return product && product->availableToPurchase;
}

void ShopModule::Activate() {
    SetPriceString();
    // Read once, so the two buttons get opposite states.
    const bool sellable = IsSellable();
    if (button_active != nullptr) button_active->SetActive(sellable);
    if (button_inactive != nullptr) button_inactive->SetActive(!sellable);
}

void ShopModule::Deactivate() {
    SetPriceString();
    if (button_active != nullptr) button_active->SetActive(false);
    if (button_inactive != nullptr) button_inactive->SetActive(true);
}

void ShopModule::ButtonPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    // The shop decides whether a purchase starts; the tile keeps no purchase state.
    if (shop != nullptr) shop->ShopModuleButtonPressed(purchaseID);
}

}  // namespace paigow::economy
