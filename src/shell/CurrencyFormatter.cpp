#include "shell/CurrencyFormatter.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

namespace paigow::shell {

namespace {
// Text longer than this is worth shortening.
constexpr std::size_t ShortenAbove = 4;
// A group is its separator and three digits: ",678".
constexpr std::size_t GroupLength = 4;
}  // namespace

std::string CurrencyFormatter::Format(double value, bool displayShortened) {
    // A broken amount must not print "nan" or "inf" on the table.
    if (!std::isfinite(value)) value = 0;
    std::string text = Grouped(std::round(std::fabs(value)));
    if (displayShortened && text.size() > ShortenAbove) text = ConvertToShortNumber(text);
    return (value < 0 ? "-$" : "$") + text;
}

std::string CurrencyFormatter::ConvertToShortNumber(std::string text) {
    std::size_t groupsCut = 0;
    std::string lastGroup;
    while (text.size() > ShortenAbove && groupsCut < numberSymbol.size()) {
        lastGroup = text.substr(text.size() - GroupLength);
        text.resize(text.size() - GroupLength);
        ++groupsCut;
    }
    if (groupsCut == 0) return text;
    if (lastGroup.rfind(",00", 0) != 0) {
        text += '.';
        text += lastGroup[1];
        if (lastGroup[2] != '0') text += lastGroup[2];
    }
    text += numberSymbol[groupsCut - 1];
    return text;
}

std::string CurrencyFormatter::Grouped(double wholeAmount) {
    // Every double of this size prints exactly; the buffer holds the largest.
    char digits[320];
    std::snprintf(digits, sizeof digits, "%.0f", wholeAmount);
    const std::string plain(digits);
    std::string grouped;
    grouped.reserve(plain.size() + plain.size() / 3);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i > 0 && (plain.size() - i) % 3 == 0) grouped += ',';
        grouped += plain[i];
    }
    return grouped;
}

}  // namespace paigow::shell
