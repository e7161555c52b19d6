/*
 * Carries one round's money, outcome and hand categories as a plain value. A default one is a push
 * with zero amounts and no categories; the long constructor fills every field at once.
 */
#pragma once

#include "cards/CardCombination.h"
#include "rules/WinLoseType.h"

namespace paigow::rules {

// The settled result of one round. Amounts are gross returns, stake included,
// so a lost bet returns 0 and total is what the balance is credited.
struct WinLoseData {
    using Type = cards::CardCombination::Type;
    using AceHighBonusType = cards::CardCombination::AceHighBonusType;

    double play = 0;
    double fortuneBonus = 0;
    double aceHighBonus = 0;
    double total = 0;
    double totalWager = 0;
    WinLoseType type = WinLoseType::Push;
    Type lowHandCombiType = Type::None;
    Type highHandCombiType = Type::None;
    Type fortuneBonusType = Type::None;
    AceHighBonusType aceHighBonusType = AceHighBonusType::None;

    WinLoseData() = default;
    // total is not a parameter but the sum of the three returns: 19.5, 0 and 5 give 24.5. The
    // wager is stored beside it and not subtracted.
    WinLoseData(double playReturn, double fortuneBonusReturn, double aceHighBonusReturn,
                double wager, WinLoseType outcome, Type lowType, Type highType,
                Type fortuneBonusCategory, AceHighBonusType aceHighCase)
        : play(playReturn),
          fortuneBonus(fortuneBonusReturn),
          aceHighBonus(aceHighBonusReturn),
          total(playReturn + fortuneBonusReturn + aceHighBonusReturn),
          totalWager(wager),
          type(outcome),
          lowHandCombiType(lowType),
          highHandCombiType(highType),
          fortuneBonusType(fortuneBonusCategory),
          aceHighBonusType(aceHighCase) {}

    // Compares the doubles exactly, so amounts that differ by a rounding step make two results
    // unequal.
    friend bool operator==(const WinLoseData&, const WinLoseData&) = default;
};

}  // namespace paigow::rules
