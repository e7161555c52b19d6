#pragma once

#include <string_view>

#include "cards/CardCombinationData.h"

namespace paigow::table::test {

// A set hand from its two halves in card notation, "Kh Qd / As Ks 9c 7h 5s",
// classified as the table would. Throws on a bad card so a typo in a table of
// cases fails loudly.
cards::CardCombinationData SetHand(std::string_view lowSlashHigh);

}  // namespace paigow::table::test
