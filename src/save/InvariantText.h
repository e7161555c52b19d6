#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.h"

namespace paigow::save {

// Numbers and dates as text the way the invariant culture writes and reads
// them, so a save written on one device reads the same on every other one:
// a decimal point, no group separators on output, and dates as
// MM/dd/yyyy HH:mm:ss.
class InvariantText {
public:
    // The shortest text that reads back to the same value, in the general
    // format: plain digits while the decimal exponent stays within the
    // precision (15 digits for a double, 7 for a float, or the value's own
    // digit count when longer) and above -5, otherwise d.dddE+XX. NaN,
    // Infinity and -Infinity are spelled out.
    static std::string FormatDouble(double value);
    static std::string FormatFloat(float value);
    static std::string FormatInt(std::int32_t value);

    // Surrounding white space, a leading sign, group separators (",") in the
    // whole part, a decimal point and an exponent are accepted; so are
    // Infinity and NaN in any letter case. Too large a magnitude gives an
    // infinity, too small a zero. Anything else gives nothing.
    static std::optional<double> ParseDouble(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    // Surrounding white space and a leading sign; nothing outside 32 bits.
    static std::optional<std::int32_t> ParseInt(std::string_view text);

    // "MM/dd/yyyy HH:mm:ss".
    static std::string FormatDate(engine::DateTime date);
    // "[-][d.]hh:mm:ss[.fffffff]", the constant form of a time span.
    static std::string FormatTimeSpan(engine::TimeSpan span);

    static bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    // ASCII only: the invariant culture knows no other digits or letter cases.
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace paigow::save
