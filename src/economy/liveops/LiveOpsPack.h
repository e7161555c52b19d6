#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace paigow::economy {

// One special offer as the operators write it, "PackID;Bonus;ID": one of the
// fourteen liveops_ packs of the catalogue, a bonus in percent and the
// offer's number. Only a text that names a known pack with a finite bonus
// from 0 to MaxBonusPercent makes one, so everything read from a pack is a
// price the store sells and an amount the balance can take.
class LiveOpsPack {
public:
    static constexpr std::string_view PackPrefix = "liveops_";
    static constexpr std::array<std::string_view, 14> PackIDs{
        "liveops_0_99",  "liveops_4_99",  "liveops_9_99",  "liveops_14_99", "liveops_19_99",
        "liveops_24_99", "liveops_29_99", "liveops_39_99", "liveops_49_99", "liveops_59_99",
        "liveops_69_99", "liveops_79_99", "liveops_89_99", "liveops_99_99"};
    // The operators' own limit; a larger bonus is a typing error, not an offer.
    static constexpr double MaxBonusPercent = 1000;
    static constexpr double ChipsPerDollar = 1'000'000;

    // None for a text that is not an offer: fewer than three ";"-separated
    // fields, a pack id not among PackIDs, or a bonus that is not a finite
    // number from 0 to MaxBonusPercent.
    static std::optional<LiveOpsPack> Parse(std::string_view text);

    // The text as received.
    const std::string& Text() const { return text; }
    const std::string& PackID() const { return packID; }
    double Bonus() const { return bonus; }
    // The offer's number; none when the third field is not a 32-bit whole
    // number (such an offer is still sold, but is never the same as another).
    std::optional<std::int32_t> ID() const { return id; }

    // Dollars, from the pack id: "liveops_4_99" is 4.99.
    double Price() const;
    // The price rounded to whole dollars, halves to even: 4.99 is 5.
    int PricePoint() const;
    // A million chips for each dollar of the price point.
    double BaseCoins() const;
    // The base with its bonus, in whole chips: what the offer shows and
    // pays, one and the same number.
    double RewardCoins() const;

    // The picture of the price band: 0 up to 14 dollars, 1 up to 29, 2 up
    // to 69, 3 from 70.
    static int PricePointToIndex(int pricePoint);
    // "$" + the pack's dollars ("$4.99"); empty for an id that is no pack.
    static std::string GetPriceString(std::string_view packID);

private:
    LiveOpsPack() = default;

    std::string text;
    std::string packID;
    double bonus = 0;
    std::optional<std::int32_t> id;
};

}  // namespace paigow::economy
