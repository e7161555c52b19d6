#pragma once

#include <array>
#include <string>
#include <string_view>

namespace paigow::shell {

// Chip amounts as the player reads them: "$" first, thousands grouped with
// ",", no decimals, and a short form ("$12.5k", "$1.05M") where space is tight.
class CurrencyFormatter {
public:
    // The short-form suffixes, one per group of three digits cut off.
    static constexpr std::array<std::string_view, 9> numberSymbol{"k",  "M",  "B",  "T",  "Qa",
                                                                  "Qi", "Sx", "Sp", " Oc"};

    // "-" for a negative amount, then "$", then the grouped whole amount
    // (rounded half away from zero); shortened when asked and longer than four
    // characters. An amount that is not a number shows as 0.
    static std::string Format(double value, bool displayShortened);

    // Shortens a grouped whole number such as 12,345,678 to 12.34M. Text too
    // short to lose a group is returned as it is.
    static std::string ConvertToShortNumber(std::string text);

private:
    // The grouped digits of a whole, non-negative amount.
    static std::string Grouped(double wholeAmount);
};

}  // namespace paigow::shell
