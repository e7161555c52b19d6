#pragma once

#include <cstdint>

namespace paigow::table {

// The seat holding the banker chip. Persisted as its value.
enum class BankerChipMoveTarget : std::int32_t { Dealer = 0, Player = 1 };

}  // namespace paigow::table
