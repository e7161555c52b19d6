#include "economy/liveops/LiveOpsPack.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "save/InvariantText.h"

namespace paigow::economy {

namespace {

// Fields at ";", empty ones kept.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(';', start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

bool IsPack(std::string_view packID) {
    return std::find(LiveOpsPack::PackIDs.begin(), LiveOpsPack::PackIDs.end(), packID) !=
           LiveOpsPack::PackIDs.end();
}

// "liveops_4_99" -> "4.99".
std::string Dollars(std::string_view packID) {
    const std::string_view rest = packID.substr(LiveOpsPack::PackPrefix.size());
    const std::size_t split = rest.find('_');
    return std::string(rest.substr(0, split)) + "." + std::string(rest.substr(split + 1));
}

}  // namespace

std::optional<LiveOpsPack> LiveOpsPack::Parse(std::string_view text) {
    const std::vector<std::string_view> fields = Fields(text);
    if (fields.size() < 3 || !IsPack(fields[0])) return std::nullopt;
    const std::optional<double> bonus = save::InvariantText::ParseDouble(fields[1]);
    if (!bonus || !std::isfinite(*bonus) || *bonus < 0 || *bonus > MaxBonusPercent)
        return std::nullopt;
    LiveOpsPack pack;
    pack.text = std::string(text);
    pack.packID = std::string(fields[0]);
    pack.bonus = *bonus;
    pack.id = save::InvariantText::ParseInt(fields[2]);
    return pack;
}

double LiveOpsPack::Price() const {
    // Cents from the id's digits, so that 4.99 is as near 4.99 as a double
    // comes, whatever the text of the dollars.
    std::string digits = Dollars(packID);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    return std::stod(digits) / 100.0;
}

int LiveOpsPack::PricePoint() const {
    // The default rounding mode sends halves to the even neighbour.
    return static_cast<int>(std::nearbyint(Price()));
}

double LiveOpsPack::BaseCoins() const {
    return PricePoint() * ChipsPerDollar;
}

double LiveOpsPack::RewardCoins() const {
    const double base = BaseCoins();
    const double exact = base + base * bonus / 100.0;
    // A whole result may come out a hair below itself (a million with
    // 256.02 % is 3,560,199.9999999995): such a hair is not a chip less.
    return std::floor(exact + 1e-6);
}

int LiveOpsPack::PricePointToIndex(int pricePoint) {
    if (pricePoint >= 70) return 3;
    if (pricePoint >= 30) return 2;
    if (pricePoint >= 15) return 1;
    return 0;
}

std::string LiveOpsPack::GetPriceString(std::string_view packID) {
    if (!IsPack(packID)) return {};
    return "$" + Dollars(packID);
}

}  // namespace paigow::economy
