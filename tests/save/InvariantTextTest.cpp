/*
 * Fixes the exact texts that numbers and time spans are written as, and which texts are accepted
 * when read back. Tables of cases cover formatting and parsing separately, then a random test
 * joins the two and demands the same bits after a round trip. The last test covers
 * StringExtension, whose converting calls throw on bad text where InvariantText returns an empty
 * optional.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "save/InvariantText.h"
#include "save/StringExtension.h"

namespace paigow::save {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(InvariantTextTest, DoublesUseTheShortestGeneralText) {
    struct Case {
        double value;
        const char* text;
    };
    // The text is the shortest that reads back to the same double, so a third needs sixteen digits
    // and the largest double seventeen. Exponent form starts below 0.0001, and above once the
    // exponent reaches both 15 and the number of digits: 12345678901234568 has 17 digits and
    // exponent 16 and stays plain, while 1.2345678901234568E+17 does not. The exponent has a sign
    // and at least two digits.
    const Case cases[] = {
        {1500, "1500"},
        {0.5, "0.5"},
        {0, "0"},
        {-0.0, "-0"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {12345678.9, "12345678.9"},
        {400000, "400000"},
        // Plain digits up to 15 places, then the exponent form.
        {1e14, "100000000000000"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        // A value with more significant digits than 15 stays plain while
        // its exponent does not pass them.
        {12345678901234568.0, "12345678901234568"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.5e-7, "-1.5E-07"},
        {1e300, "1E+300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InvariantText::FormatDouble(c.value), c.text) << c.text;
    }
}

TEST(InvariantTextTest, FloatsUseSevenDigitsAsTheirPrecision) {
    struct Case {
        float value;
        const char* text;
    };
    // The same rule with 7 in place of 15. 1e7f has one digit and exponent 7, so it takes exponent
    // form, while 16777216 has eight digits and stays plain. Digits are the shortest for a float:
    // 0.3f must not show the extra digits it would have as a double.
    const Case cases[] = {
        {0.5f, "0.5"},
        {0.3f, "0.3"},
        {1.1f, "1.1"},
        {1.0f, "1"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {16777216.0f, "16777216"},
        {0.0001f, "0.0001"},
        {1e-5f, "1E-05"},
        {-0.75f, "-0.75"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InvariantText::FormatFloat(c.value), c.text) << c.text;
    }
}

TEST(InvariantTextTest, DoubleTextsReadAsTheInvariantCultureReadsThem) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Overflow gives a signed infinity and underflow gives zero; neither is a refusal. Range may
    // only be judged on the whole number: the long fraction has its digit in the 51st place, so
    // with e60 it is 1e9. An exponent too long for an integer must still lead to infinity. Commas
    // are skipped among the digits before the point, but one cannot come first.
    const Case cases[] = {
        {"1500", 1500},
        {" 1,500.25 ", 1500.25},
        {"1,5", 15},  // group separators are not checked for place
        {"1,", 1},
        {"\t-2.5e3\n", -2500},
        {"+7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"1E+15", 1e15},
        {"5E-324", std::numeric_limits<double>::denorm_min()},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {"1e999999999999999999999", inf},
        {"0.000000000000000000000000000000000000000000000000001e60", 1e9},
        {"Infinity", inf},
        {"-infinity", -inf},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.2.3", std::nullopt},
        {",5", std::nullopt},
        {"0x10", std::nullopt},
        {"1 000", std::nullopt},
        {"--1", std::nullopt},
        {"12abc", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1.5,0", std::nullopt},  // no group separator after the point
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InvariantText::ParseDouble(c.text), c.value) << '"' << c.text << '"';
    }
    // NaN is unequal to itself and -0 equals 0, so the table's comparison could not check either;
    // they need isnan and signbit.
    const auto nan = InvariantText::ParseDouble(" NaN ");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
    EXPECT_TRUE(std::signbit(*InvariantText::ParseDouble("-0")));
}

// The first text lies just above 1 + 2^-24, the midpoint between 1 and the next float, so the
// nearest float is the upper one. A double cannot hold the final digit: it would land on the
// midpoint itself, and that tie rounds to the even neighbour, 1.
TEST(InvariantTextTest, FloatTextsRoundToTheNearestFloatDirectly) {
    // Rounding through a double first would give 1.00000012f here.
    EXPECT_EQ(InvariantText::ParseFloat("1.000000059604644775390625000001"),
              std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(InvariantText::ParseFloat("0.3"), 0.3f);
    // The largest float is about 3.4e38, so this overflows to infinity just as 1e400 does for
    // doubles.
    EXPECT_EQ(InvariantText::ParseFloat("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(InvariantText::ParseFloat("x"), std::nullopt);
}

TEST(InvariantTextTest, IntTextsAllowOnlyWhiteSpaceAndASign) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Unlike doubles, an integer out of range is refused: one past either limit gives no value
    // instead of wrapping or clamping. Group separators and a decimal point are refused too, even
    // in 1.0.
    const Case cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+3", 3},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1.0", std::nullopt},
        {"1,000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InvariantText::ParseInt(c.text), c.value) << '"' << c.text << '"';
    }
}

// Every finite double and float must come back bit for bit from its text,
// or a balance would drift each time the save travels.
TEST(InvariantTextTest, RandomNumbersReadBackToTheSameBits) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(20240101);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, not random values, spread the numbers over the whole exponent range,
        // including subnormals.
        const double d = std::bit_cast<double>(random());
        // The text NaN carries no payload bits, so a NaN could not come back to the same bits.
        // Skipping here also skips the float half of this turn.
        if (std::isnan(d)) continue;
        const auto back = InvariantText::ParseDouble(InvariantText::FormatDouble(d));
        ASSERT_TRUE(back.has_value()) << InvariantText::FormatDouble(d);
        // Comparing bits instead of values also catches a lost minus sign on zero.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(d))
            << InvariantText::FormatDouble(d);

        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isnan(f)) continue;
        const auto fBack = InvariantText::ParseFloat(InvariantText::FormatFloat(f));
        ASSERT_TRUE(fBack.has_value()) << InvariantText::FormatFloat(f);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*fBack), std::bit_cast<std::uint32_t>(f))
            << InvariantText::FormatFloat(f);
    }
}

TEST(InvariantTextTest, TimeSpansUseTheConstantForm) {
    using engine::TimeSpan;
    EXPECT_EQ(InvariantText::FormatTimeSpan(TimeSpan::FromHours(1)), "01:00:00");
    EXPECT_EQ(InvariantText::FormatTimeSpan(-TimeSpan::FromMinutes(330)), "-05:30:00");
    EXPECT_EQ(InvariantText::FormatTimeSpan(TimeSpan::FromHours(26)), "1.02:00:00");
    // A tick is 100 nanoseconds, so 15,000,000 ticks are 1.5 seconds. The fraction has seven
    // digits and is left out when it is zero; the day part likewise appears only when needed, as
    // 26 hours become 1.02.
    EXPECT_EQ(InvariantText::FormatTimeSpan(TimeSpan(15'000'000)), "00:00:01.5000000");
    EXPECT_EQ(InvariantText::FormatTimeSpan(TimeSpan()), "00:00:00");
}

TEST(StringExtensionTest, ConvertingFormsAgreeWithTheTestsAndRefuseBadText) {
    EXPECT_TRUE(StringExtension::IsInt("12"));
    EXPECT_FALSE(StringExtension::IsInt("12.5"));
    EXPECT_EQ(StringExtension::Int("12"), 12);
    EXPECT_THROW(StringExtension::Int("12.5"), std::invalid_argument);
    EXPECT_TRUE(StringExtension::IsFloat("0.5"));
    EXPECT_EQ(StringExtension::Float("0.5"), 0.5f);
    EXPECT_THROW(StringExtension::Float(""), std::invalid_argument);
    EXPECT_FALSE(StringExtension::IsDouble(""));
    // Empty text is the one place where test and conversion differ: IsDouble refuses it, yet
    // Double returns 0. Float throws for the same text.
    EXPECT_EQ(StringExtension::Double(""), 0.0);
    EXPECT_EQ(StringExtension::Double("1,500"), 1500.0);
    EXPECT_THROW(StringExtension::Double("abc"), std::invalid_argument);
}

}  // namespace
}  // namespace paigow::save
