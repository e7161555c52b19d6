#pragma once

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace paigow::engine {

// A number written as digits with at most one point and nothing else (no
// sign, exponent, space or "nan"), as the game's own texts write them. Read
// by strtod, in the "C" locale the game keeps: the browser's C++ library has
// from_chars for whole numbers only.
inline std::optional<double> ReadPlainDecimal(std::string_view text) {
    const auto isPart = [](char c) { return c == '.' || (c >= '0' && c <= '9'); };
    if (text.empty() || text == "." || std::count(text.begin(), text.end(), '.') > 1 ||
        !std::all_of(text.begin(), text.end(), isPart))
        return std::nullopt;
    const std::string digits(text);
    return std::strtod(digits.c_str(), nullptr);
}

}  // namespace paigow::engine
