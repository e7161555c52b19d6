#pragma once

#include <string>

#include "economy/purchase/ProductConfiguration.h"

namespace paigow::economy {

// One product as the store answered it.
struct PurchaseProduct {
    std::string id;
    std::string title;
    std::string description;
    // ISO currency code of price and priceDecimal.
    std::string currency;
    // The store's localised price, as shown on the buy buttons.
    std::string price;
    double priceDecimal = 0;
    ProductConfiguration::ProductType productType = ProductConfiguration::ProductType::Consumable;
    bool isPurchased = false;
    // False for a catalogue product the store did not answer: shown greyed
    // with the catalogue's price, and not sold.
    bool availableToPurchase = true;
};

}  // namespace paigow::economy
