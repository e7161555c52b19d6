#pragma once

#include <string>

namespace paigow::economy {

// One product of the catalogue: what it gives and what it costs.
struct ShopItem {
    // The product id of the stores.
    std::string shopID;
    // "chip_" + shopID, the purchase's analytics id.
    std::string trackingID;
    double chips = 0;
    // US dollars.
    double price = 0;
};

}  // namespace paigow::economy
