#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "economy/purchase/ProductConfiguration.h"
#include "economy/purchase/ShopItem.h"

namespace paigow::economy {

// The product catalogue. The bucket products carry no chips of their own:
// they pay the golden bucket's value.
class ShopItems {
public:
    static constexpr std::string_view TrackingPrefix = "chip_";
    static constexpr std::string_view BucketMarker = "bucket";

    // Every product, in catalogue order.
    static const std::vector<ShopItem>& items();
    // The first item whose shopID is id.
    static std::optional<ShopItem> GetItemforID(std::string_view id);
    static bool IsBucketProduct(std::string_view id) { return id.find(BucketMarker) != id.npos; }
    // The catalogue as the stores are configured: every product consumable,
    // under the same id in every store.
    static std::vector<ProductConfiguration> ProductConfigurations();
};

}  // namespace paigow::economy
