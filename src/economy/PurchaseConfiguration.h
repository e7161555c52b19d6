#pragma once

#include <string>
#include <vector>

#include "economy/purchase/ProductConfiguration.h"

namespace paigow::economy {

class GlobalShopHandler;

// The purchase manager's settings: the products each store sells.
struct PurchaseConfiguration {
    // Kept with the set-up; the receipts are checked by the cloud service.
    std::string googlePlayPublicKey;
    std::vector<ProductConfiguration> productConfigurations;
    // The shop's object, once there is one.
    GlobalShopHandler* globalShop = nullptr;
};

}  // namespace paigow::economy
