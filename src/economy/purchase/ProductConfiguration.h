#pragma once

#include <string>

namespace paigow::economy {

// One product as the stores know it: the game's id (a ShopItems shopID) and
// its id in each store.
struct ProductConfiguration {
    enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

    std::string id;
    std::string AppleAppStoreID;
    std::string GooglePlayID;
    std::string AmazonStoreID;
    ProductType productType = ProductType::Consumable;
};

}  // namespace paigow::economy
