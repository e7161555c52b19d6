#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace paigow::cloud {

// The products the game sells, with their US prices: the one place the
// service learns what a receipt's product is worth. The fourteen "liveops_"
// packs are also the packs a special offer may name. A golden-bucket product
// carries no chips of its own: it pays what the player's bucket holds.
class Catalogue {
public:
    struct Entry {
        std::string_view productId;
        std::int64_t usdCents;
        std::int64_t chips;
        bool offerPack;
    };

    static constexpr std::array<Entry, 25> Products{{
        {"pack1", 199, 2'500'000, false},
        {"pack2", 499, 10'000'000, false},
        {"pack3", 999, 25'000'000, false},
        {"pack4", 1999, 60'000'000, false},
        {"pack5", 4999, 200'000'000, false},
        {"pack6", 9999, 750'000'000, false},
        {"starter", 99, 2'000'000, false},
        {"expert", 2499, 100'000'000, false},
        {"liveops_0_99", 99, 2'000'000, true},
        {"liveops_4_99", 499, 12'500'000, true},
        {"liveops_9_99", 999, 32'500'000, true},
        {"liveops_14_99", 1499, 52'500'000, true},
        {"liveops_19_99", 1999, 80'000'000, true},
        {"liveops_24_99", 2499, 106'250'000, true},
        {"liveops_29_99", 2999, 135'000'000, true},
        {"liveops_39_99", 3999, 200'000'000, true},
        {"liveops_49_99", 4999, 275'000'000, true},
        {"liveops_59_99", 5999, 390'000'000, true},
        {"liveops_69_99", 6999, 525'000'000, true},
        {"liveops_79_99", 7999, 680'000'000, true},
        {"liveops_89_99", 8999, 900'000'000, true},
        {"liveops_99_99", 9999, 1'100'000'000, true},
        {"bucket1", 299, 0, false},
        {"bucket2", 1499, 0, false},
        {"bucket3", 6999, 0, false},
    }};

    static constexpr std::optional<Entry> Find(std::string_view productId) {
        for (const Entry& entry : Products) {
            if (entry.productId == productId) return entry;
        }
        return std::nullopt;
    }
};

}  // namespace paigow::cloud
