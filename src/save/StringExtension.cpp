/*
 * Hands each text to InvariantText and either reports whether a number came back or returns it. A
 * test and its conversion use the same parser, so a text that passes the test converts without
 * throwing.
 */
#include "save/StringExtension.h"

#include <stdexcept>
#include <string>

#include "save/InvariantText.h"

namespace paigow::save {

namespace {

// Unwraps a parse result; the exception carries the text that failed.
template <typename T>
T Required(const std::optional<T>& value, std::string_view s) {
    if (!value) {
        throw std::invalid_argument("Input string was not in a correct format: " + std::string(s));
    }
    return *value;
}

}  // namespace

bool StringExtension::IsInt(std::string_view s) {
    return InvariantText::ParseInt(s).has_value();
}

std::int32_t StringExtension::Int(std::string_view s) {
    return Required(InvariantText::ParseInt(s), s);
}

bool StringExtension::IsFloat(std::string_view s) {
    return InvariantText::ParseFloat(s).has_value();
}

float StringExtension::Float(std::string_view s) {
    return Required(InvariantText::ParseFloat(s), s);
}

bool StringExtension::IsDouble(std::string_view s) {
    return InvariantText::ParseDouble(s).has_value();
}

double StringExtension::Double(std::string_view s) {
    // Answered before the parser is asked; Int and Float have no such exception for empty text.
    if (s.empty()) return 0;
    return Required(InvariantText::ParseDouble(s), s);
}

}  // namespace paigow::save
