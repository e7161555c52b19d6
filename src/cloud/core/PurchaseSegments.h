#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// The purchase segment of a player, from what the player has paid in US
// cents (the catalogue's prices of validated receipts). The thresholds are
// the internal title data "SegmentThresholds", a JSON object of the least
// cents for each segment above NonSpender, e.g. {"Minnow":1,
// "SuperMinnow":1000,"Whale":5000,"SuperWhale":20000,"MegaWhale":100000}
// (these are also the defaults while the operator has set none).
class PurchaseSegments {
public:
    static constexpr std::string_view TitleDataKey = "SegmentThresholds";
    static constexpr std::array<std::string_view, 6> Names{
        "NonSpender", "Minnow", "SuperMinnow", "Whale", "SuperWhale", "MegaWhale"};
    // The least cents for Minnow .. MegaWhale, rising.
    using Thresholds = std::array<std::int64_t, 5>;
    static constexpr Thresholds Defaults{1, 1000, 5000, 20000, 100000};

    // Thresholds from their title data text; none, with the reason, when the
    // text lacks a segment or does not rise.
    static std::optional<Thresholds> Parse(std::string_view text, std::string& problem);
    static std::string_view SegmentOf(std::int64_t paidCents, const Thresholds& thresholds);
};

}  // namespace paigow::cloud
