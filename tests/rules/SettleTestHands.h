#pragma once

#include <ostream>
#include <string_view>

#include "cards/CardCombinationData.h"
#include "rules/WinLoseData.h"
#include "rules/WinLoseLabelData.h"

namespace paigow::rules::test {

// A set hand from its two halves in card notation, "Kh Qd / As Ks 9c 7h 5s",
// classified as the table would. Throws on a bad card so a typo in a table of
// cases fails loudly.
cards::CardCombinationData SetHand(std::string_view lowSlashHigh);

}  // namespace paigow::rules::test

namespace paigow::rules {

// Readable results in failure messages.
inline void PrintTo(const WinLoseData& data, std::ostream* out) {
    *out << "{play " << data.play << ", fortuneBonus " << data.fortuneBonus << ", aceHighBonus "
         << data.aceHighBonus << ", total " << data.total << ", wager " << data.totalWager << ", "
         << WinLoseTypeName(data.type) << ", "
         << cards::CardCombination::TypeName(data.lowHandCombiType) << " / "
         << cards::CardCombination::TypeName(data.highHandCombiType) << ", Fortune Bonus "
         << cards::CardCombination::TypeName(data.fortuneBonusType) << ", Ace-High "
         << cards::CardCombination::AceHighBonusTypeName(data.aceHighBonusType) << "}";
}

inline void PrintTo(const WinLoseLabelData& data, std::ostream* out) {
    *out << "{total " << WinLoseTypeName(data.totalWinState) << ", low "
         << WinLoseTypeName(data.lowType) << ", high " << WinLoseTypeName(data.highType) << "}";
}

}  // namespace paigow::rules
