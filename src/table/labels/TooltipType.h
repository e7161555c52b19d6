#pragma once

#include <cstdint>

namespace paigow::table {

// The two hints over the player's hand.
enum class TooltipType : std::int32_t { SelectCards = 0, Foul = 1 };

}  // namespace paigow::table
