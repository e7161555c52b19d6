/*
 * Splits an amount into chips in two steps: MakeChange works down from the largest denomination
 * and records counts, and ConvertToList spells the counts out, one entry per chip. The map sorts
 * its keys upwards, so both list forms read it backwards.
 */
#include "table/chips/ChipChange.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "table/chips/ChipContainerObject.h"

namespace paigow::table {

namespace {
constexpr double MaxCount = 1e15;
}

ChipChange::Change ChipChange::MakeChange(double amount) {
    Change change;
    if (!std::isfinite(amount)) return change;
    const auto& denominations = ChipContainerObject::Denominations;
    for (auto it = denominations.rbegin(); it != denominations.rend(); ++it) {
        const double denomination = *it;
        const double remainder = std::fmod(amount, denomination);
        // True just when a whole chip fits: below the denomination fmod returns the amount itself,
        // and zero and negative amounts fail too. 130 gives one 100, one 25 and one 5.
        if (amount > remainder) {
            // No balance comes near this many chips; the cap only keeps the
            // conversion defined for a damaged amount.
            const double count = std::min(std::floor(amount / denomination), MaxCount);
            change[denomination] = static_cast<std::int64_t>(count);
            amount = remainder;
        }
    }
    return change;
}

std::vector<double> ChipChange::ConvertToList(const Change& change) {
    std::vector<double> list;
    for (auto it = change.rbegin(); it != change.rend(); ++it) {
        for (std::int64_t i = 0; i < it->second; ++i) list.push_back(it->first);
    }
    return list;
}

std::vector<double> ChipChange::ConvertToList(const Change& change, std::size_t limit) {
    std::vector<double> list;
    // Both loops test the limit, so a huge count stops early.
    for (auto it = change.rbegin(); it != change.rend() && list.size() < limit; ++it) {
        for (std::int64_t i = 0; i < it->second && list.size() < limit; ++i)
            list.push_back(it->first);
    }
    return list;
}

}  // namespace paigow::table
