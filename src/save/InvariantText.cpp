/*
 * Converts numbers and time spans to and from text without regard to the device's locale.
 * Formatting takes the shortest digits that read back to the same value, splits them into digits
 * and a decimal scale, and lays them out as plain or exponent notation. Parsing goes the other
 * way: Scan checks the input and reduces it to significant digits and an exponent, and only that
 * rebuilt text reaches the standard converter. Two builds of the low-level helpers exist, chosen
 * by whether the library has floating-point charconv, and the code above them relies on both
 * behaving alike. Nothing is kept between calls.
 */
#include "save/InvariantText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace paigow::save {

namespace {

// Digits and decimal exponent of the shortest round-trip form.
struct ShortestDigits {
    bool negative = false;
    std::string digits;  // no leading zeros, no point; "0" for zero
    int scale = 0;       // value = 0.digits * 10^scale
};

#if defined(__cpp_lib_to_chars)
// The shortest scientific form that reads back as the same value.
template <typename T>
std::string_view ShortestScientific(T value, char (&buffer)[64]) {
    // The longest shortest form of a double takes about 24 characters, so 64 are ample. to_chars
    // writes no terminator; the length comes from the returned pointer.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

template <typename T>
std::from_chars_result ParseFloating(const std::string& text, T& value) {
    return std::from_chars(text.data(), text.data() + text.size(), value);
}
#else
// The browser's C++ library has no floating-point charconv; its C library
// knows only the "C" locale, so printf and strtod read and write the same
// text. The fewest digits that read back as the same value, as to_chars.
template <typename T>
std::string_view ShortestScientific(T value, char (&buffer)[64]) {
    int length = 0;
    // The precision counts digits after the point, so 0 already means one significant digit. For
    // 0.25 the first try "2e-01" reads back as 0.2 and is dropped; the second, "2.5e-01", matches.
    // At max_digits10 a finite value is sure to read back.
    for (int digits = 0; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
        length = std::snprintf(buffer, sizeof buffer, "%.*e", digits, static_cast<double>(value));
        T back{};
        if constexpr (std::is_same_v<T, float>) {
            back = std::strtof(buffer, nullptr);
        } else {
            back = std::strtod(buffer, nullptr);
        }
        if (back == value) break;
    }
    return {buffer, static_cast<std::size_t>(length)};
}

template <typename T>
std::from_chars_result ParseFloating(const std::string& text, T& value) {
    char* end = nullptr;
    // strtof and strtod set errno on a range error but do not reset it on success, so an old
    // ERANGE would be mistaken for a failure of this call.
    errno = 0;
    if constexpr (std::is_same_v<T, float>) {
        value = std::strtof(text.c_str(), &end);
    } else {
        value = std::strtod(text.c_str(), &end);
    }
    // Shaped like the result of from_chars, so the caller can check the error and the end position
    // the same way in either build.
    return {end, errno == ERANGE ? std::errc::result_out_of_range : std::errc()};
}
#endif

// Only for finite values, since the text of a NaN or an infinity has no exponent to find. For
// 1234.5 the text is "1.2345e+03", which gives digits "12345" and scale 4.
template <typename T>
ShortestDigits Decompose(T value) {
    char buffer[64];
    const std::string_view text = ShortestScientific(value, buffer);
    ShortestDigits out;
    std::size_t i = 0;
    if (text[i] == '-') {
        out.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i) {
        if (text[i] != '.') out.digits.push_back(text[i]);
    }
    int exponent = 0;
    const char* first = text.data() + e + 1;
    // from_chars takes a minus sign but not a plus.
    if (*first == '+') ++first;
    std::from_chars(first, text.data() + text.size(), exponent);
    // The text has one digit before the point, whereas scale counts from a point before the first
    // digit, hence one more.
    out.scale = exponent + 1;
    return out;
}

template <typename T>
std::string FormatGeneral(T value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const ShortestDigits parts = Decompose(value);
    const int digitCount = static_cast<int>(parts.digits.size());
    // A value with more digits than the precision raises the limit: 1234567890123456 has 16 digits
    // and is still written plainly. With precision 15, 1e14 has scale 15 and stays plain, but 1e15
    // has scale 16 and becomes "1E+15".
    const int maxDigits = std::max(digitCount, precision);
    std::string out = parts.negative ? "-" : "";
    // The sign is already in out, so negative zero is written as "-0".
    if (parts.digits == "0") return out + "0";
    // At the small end 0.0001 has scale -3 and stays plain, while 0.00001 has scale -4 and becomes
    // "1E-05".
    if (parts.scale > maxDigits || parts.scale < -3) {
        out += parts.digits[0];
        if (digitCount > 1) out += "." + parts.digits.substr(1);
        const int exponent = parts.scale - 1;
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    if (parts.scale <= 0) {
        return out + "0." + std::string(static_cast<std::size_t>(-parts.scale), '0') + parts.digits;
    }
    // The digits end before the point is reached, so zeros fill the gap: 1200 is "12" with scale 4
    // and needs two.
    if (parts.scale >= digitCount) {
        return out + parts.digits +
               std::string(static_cast<std::size_t>(parts.scale - digitCount), '0');
    }
    const auto wholeDigits = static_cast<std::size_t>(parts.scale);
    return out + parts.digits.substr(0, wholeDigits) + "." + parts.digits.substr(wholeDigits);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && InvariantText::IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && InvariantText::IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A number checked against the invariant culture's rules and rewritten as
// "-d.ddde±n" with significant digits only, so the standard converter sees
// a short, clean text whatever the input looked like.
struct CleanNumber {
    bool negative = false;
    std::string digits;         // significant digits, may be empty for zero
    std::int64_t exponent = 0;  // value = 0.digits * 10^exponent
};

// Example: "1,234.50" gives digits "12345" and exponent 4, that is 0.12345 * 10^4. The text must
// already be trimmed, as any character left over at the end refuses it.
std::optional<CleanNumber> Scan(std::string_view text) {
    CleanNumber number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
    bool anyDigit = false;
    std::int64_t wholeDigits = 0;  // digits before the point, after leading zeros
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (InvariantText::IsDigit(c)) {
            anyDigit = true;
            // Leading zeros are neither stored nor counted, so "007" has one whole digit.
            if (number.digits.empty() && c == '0') continue;
            number.digits.push_back(c);
            ++wholeDigits;
        } else if (c == ',' && anyDigit) {
            // The position of the commas is not checked: "1,5" reads as 15, not as one and a half.
            continue;  // group separators count only after a first digit
        } else {
            break;
        }
    }
    std::int64_t fractionLeadingZeros = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && InvariantText::IsDigit(text[i]); ++i) {
            anyDigit = true;
            if (number.digits.empty() && text[i] == '0') {
                // Each of these zeros moves the first significant digit one place down: "0.005"
                // gives digits "5" and exponent -2.
                ++fractionLeadingZeros;
                continue;
            }
            number.digits.push_back(text[i]);
        }
    }
    // Refuses "", "-" and ".", while ".5" and "5." have a digit and pass.
    if (!anyDigit) return std::nullopt;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            negativeExponent = text[j++] == '-';
        // An exponent mark needs at least one digit, so "1e" and "1e+" are refused.
        if (j >= text.size() || !InvariantText::IsDigit(text[j])) return std::nullopt;
        for (; j < text.size() && InvariantText::IsDigit(text[j]); ++j) {
            // Beyond this every value has long since overflowed or vanished.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
        }
        if (negativeExponent) exponent = -exponent;
        i = j;
    }
    if (i != text.size()) return std::nullopt;
    while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
    number.exponent = wholeDigits - fractionLeadingZeros + exponent;
    return number;
}

template <typename T>
std::optional<T> ParseFloating(std::string_view text) {
    text = Trim(text);
    std::string_view unsignedText = text;
    bool negative = false;
    if (!unsignedText.empty() && (unsignedText[0] == '+' || unsignedText[0] == '-')) {
        negative = unsignedText[0] == '-';
        unsignedText.remove_prefix(1);
    }
    // The words are tested before Scan, which knows only digits and would refuse them. A sign
    // matters for Infinity and is ignored for NaN.
    if (InvariantText::EqualsIgnoreCase(unsignedText, "Infinity")) {
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    }
    if (InvariantText::EqualsIgnoreCase(unsignedText, "NaN"))
        return std::numeric_limits<T>::quiet_NaN();
    const auto number = Scan(text);
    if (!number) return std::nullopt;
    const T sign = number->negative ? T(-1) : T(1);
    // Multiplying by the sign keeps "-0" a negative zero.
    if (number->digits.empty()) return sign * T(0);
    // Far outside the range the converter need not even be asked.
    if (number->exponent > 400) return sign * std::numeric_limits<T>::infinity();
    if (number->exponent < -400) return sign * T(0);
    const std::string clean = "0." + number->digits + "e" + std::to_string(number->exponent);
    T value{};
    const auto result = ParseFloating(clean, value);
    if (result.ec == std::errc::result_out_of_range) {
        // The converter reports too large and too small with the same error; the exponent tells
        // them apart. "1e309" has exponent 310 and gives an infinity, "1e-330" has exponent -329
        // and gives zero.
        return sign * (number->exponent > 0 ? std::numeric_limits<T>::infinity() : T(0));
    }
    if (result.ec != std::errc() || result.ptr != clean.data() + clean.size()) return std::nullopt;
    // The rebuilt text carries no sign, so it is applied here.
    return sign * value;
}

}  // namespace

bool InvariantText::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string InvariantText::FormatDouble(double value) {
    return FormatGeneral(value, 15);
}

std::string InvariantText::FormatFloat(float value) {
    return FormatGeneral(value, 7);
}

std::string InvariantText::FormatInt(std::int32_t value) {
    return std::to_string(value);
}

std::optional<double> InvariantText::ParseDouble(std::string_view text) {
    return ParseFloating<double>(text);
}

std::optional<float> InvariantText::ParseFloat(std::string_view text) {
    return ParseFloating<float>(text);
}

std::optional<std::int32_t> InvariantText::ParseInt(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!InvariantText::IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        // One more than the largest value is let through until the sign is applied: 2147483648 is
        // valid only with a minus. Checking after every digit also keeps the 64-bit value from
        // overflowing on long input.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string InvariantText::FormatDate(engine::DateTime date) {
    return date.ToInvariantString();
}

std::string InvariantText::FormatTimeSpan(engine::TimeSpan span) {
    std::int64_t ticks = span.Ticks();
    std::string out;
    // The most negative span has no positive twin; work in unsigned ticks.
    std::uint64_t magnitude = static_cast<std::uint64_t>(ticks);
    if (ticks < 0) {
        out = "-";
        // Two's complement negation, which is well defined for unsigned numbers and correct for
        // the smallest span too.
        magnitude = ~magnitude + 1;
    }
    constexpr std::uint64_t perSecond = engine::TimeSpan::TicksPerSecond;
    const std::uint64_t fraction = magnitude % perSecond;
    const std::uint64_t totalSeconds = magnitude / perSecond;
    // Days are written only when there are any, and the hours below are what remains of them:
    // 93784 seconds become "1.02:03:04".
    const std::uint64_t days = totalSeconds / 86400;
    char buffer[64];
    if (days > 0) {
        std::snprintf(buffer, sizeof buffer, "%llu.", static_cast<unsigned long long>(days));
        out += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu",
                  static_cast<unsigned long long>(totalSeconds / 3600 % 24),
                  static_cast<unsigned long long>(totalSeconds / 60 % 60),
                  static_cast<unsigned long long>(totalSeconds % 60));
    out += buffer;
    if (fraction > 0) {
        // The leading zeros carry the place value: a fraction of 42 ticks must read ".0000042",
        // not ".42".
        std::snprintf(buffer, sizeof buffer, ".%07llu", static_cast<unsigned long long>(fraction));
        out += buffer;
    }
    return out;
}

}  // namespace paigow::save
