/*
 * Keeps the fixed price and chip table in memory and answers from it, either one item by id or the
 * whole table turned into store configurations. The lookup and the conversion both walk the same
 * list, so a product added there reaches both without further changes. Nothing here alters the
 * table once it is built.
 */
#include "economy/purchase/ShopItems.h"

#include <string>

namespace paigow::economy {

namespace {

ShopItem Item(std::string_view shopID, double chips, double price) {
    // The prefix becomes a std::string first because two string views cannot be joined with +.
    // "pack1" gets the tracking id "chip_pack1".
    return {std::string(shopID), std::string(ShopItems::TrackingPrefix) + std::string(shopID),
            chips, price};
}

}  // namespace

const std::vector<ShopItem>& ShopItems::items() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<ShopItem> catalogue{
        Item("pack1", 2'500'000, 1.99),
        Item("pack2", 10'000'000, 4.99),
        Item("pack3", 25'000'000, 9.99),
        Item("pack4", 60'000'000, 19.99),
        Item("pack5", 200'000'000, 49.99),
        Item("pack6", 750'000'000, 99.99),
        Item("starter", 2'000'000, 0.99),
        Item("expert", 100'000'000, 24.99),
        Item("liveops_0_99", 2'000'000, 0.99),
        Item("liveops_4_99", 12'500'000, 4.99),
        Item("liveops_9_99", 32'500'000, 9.99),
        Item("liveops_14_99", 52'500'000, 14.99),
        Item("liveops_19_99", 80'000'000, 19.99),
        Item("liveops_24_99", 106'250'000, 24.99),
        Item("liveops_29_99", 135'000'000, 29.99),
        Item("liveops_39_99", 200'000'000, 39.99),
        Item("liveops_49_99", 275'000'000, 49.99),
        Item("liveops_59_99", 390'000'000, 59.99),
        Item("liveops_69_99", 525'000'000, 69.99),
        Item("liveops_79_99", 680'000'000, 79.99),
        Item("liveops_89_99", 900'000'000, 89.99),
        Item("liveops_99_99", 1'100'000'000, 99.99),
        Item("bucket1", 0, 2.99),
        Item("bucket2", 0, 14.99),
        Item("bucket3", 0, 69.99),
    };
    return catalogue;
}

std::optional<ShopItem> ShopItems::GetItemforID(std::string_view id) {
    // The match is exact and case-sensitive: "pack1" is found, "Pack1" gives nullopt.
    for (const ShopItem& item : items())
        if (item.shopID == id) return item;
    return std::nullopt;
}

std::vector<ProductConfiguration> ShopItems::ProductConfigurations() {
    std::vector<ProductConfiguration> products;
    for (const ShopItem& item : items())
        products.push_back({item.shopID, item.shopID, item.shopID, item.shopID,
                            ProductConfiguration::ProductType::Consumable});
    return products;
}

}  // namespace paigow::economy
