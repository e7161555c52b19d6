#include "shell/CurrencyFormatter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace paigow::shell {
namespace {

struct FormatCase {
    double value;
    bool shortened;
    const char* expected;
};

TEST(CurrencyFormatterTest, FormatsAmountsAsThePlayerReadsThem) {
    const FormatCase cases[] = {
        {0, false, "$0"},
        {999, true, "$999"},  // too short to shorten
        {1234.6, false, "$1,235"},
        {2.5, false, "$3"},  // halves round away from zero, not to even
        {-50, false, "-$50"},
        {-12500, true, "-$12.5k"},
        {1234, true, "$1.23k"},
        {12500, true, "$12.5k"},
        {250000, true, "$250k"},
        {1000000, true, "$1M"},
        {1050000, true, "$1.05M"},
        {1005000, true, "$1M"},  // a group starting ",00" adds no decimals
        {45521076, false, "$45,521,076"},
        {20000000, true, "$20M"},
        {1234567890123.0, true, "$1.23T"},
        {1e21, false, "$1,000,000,000,000,000,000,000"},
        {std::numeric_limits<double>::quiet_NaN(), true, "$0"},
        {std::numeric_limits<double>::infinity(), false, "$0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyFormatter::Format(c.value, c.shortened), c.expected)
            << c.value << (c.shortened ? " shortened" : "");
    }
}

TEST(CurrencyFormatterTest, ShortensOneGroupPerSymbolUntilTheSymbolsRunOut) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1,234", "1.23k"},
        {"12,345,678", "12.34M"},
        {"999,999,999,999", "999.99B"},
        {"1,000,000,000,000,000,000,000,000,000", "1 Oc"},
        // More groups than symbols: the rest stays grouped before the last symbol.
        {"1,000,000,000,000,000,000,000,000,000,000", "1,000 Oc"},
        // Nothing to cut off: returned as it is rather than reading past the symbols.
        {"999", "999"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyFormatter::ConvertToShortNumber(c.text), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace paigow::shell
