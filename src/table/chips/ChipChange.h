#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace paigow::table {

// Breaks an amount into the chips of the table's chip set.
class ChipChange {
public:
    // Denomination -> how many of it.
    using Change = std::map<double, std::int64_t>;

    // The greedy change, largest chips first. What is left below the
    // smallest chip (fractions of a chip) has no chip and is dropped; so is
    // an amount that is not a positive number.
    static Change MakeChange(double amount);
    // Every chip of the change, largest first.
    static std::vector<double> ConvertToList(const Change& change);
    // The same, but no more than limit chips: the largest of them.
    static std::vector<double> ConvertToList(const Change& change, std::size_t limit);
};

}  // namespace paigow::table
