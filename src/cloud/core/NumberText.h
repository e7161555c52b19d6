#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// Numbers as the game writes them in text: whole numbers as plain digits,
// decimals in their shortest form with a point ("25", "1.5").
class NumberText {
public:
    // Digits only, no sign, fitting 64 bits; none otherwise.
    static std::optional<std::int64_t> Whole(std::string_view text);
    static std::string Decimal(double number);
};

}  // namespace paigow::cloud
