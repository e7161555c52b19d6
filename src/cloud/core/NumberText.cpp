/*
 * Converts numbers to and from text independently of the locale, reporting a failure through the
 * result.
 */
#include "cloud/core/NumberText.h"

#include <charconv>

namespace paigow::cloud {

std::optional<std::int64_t> NumberText::Whole(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    // Digits alone can still overflow: 9223372036854775808 is one past the largest value, and
    // from_chars reports it as out of range.
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (problem != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::string NumberText::Decimal(double number) {
    char text[32];
    const auto [end, problem] = std::to_chars(text, text + sizeof text, number);
    return problem == std::errc() ? std::string(text, end) : std::string("0");
}

}  // namespace paigow::cloud
