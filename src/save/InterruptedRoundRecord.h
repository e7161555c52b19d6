#pragma once

#include <array>
#include <cstdint>

#include "rules/PaiGowPlayMode.h"

namespace paigow::save {

// A round as it stood when its stake was taken: enough to settle it later by
// the house way if the game stops before the payout. Cards are GlobalIds in
// the order they were dealt into each hand; the house way is applied to them
// in that order, as the hand on the table would have been.
struct InterruptedRoundRecord {
    static constexpr int CardsPerHand = 7;
    using Cards = std::array<std::int32_t, CardsPerHand>;

    rules::PaiGowPlayMode table = rules::PaiGowPlayMode::Regular;
    // The banker chip's seat for this round (decides copies at the regular table).
    std::int32_t bankerChipPosition = 0;
    double playBet = 0;
    double fortuneBonusBet = 0;
    double aceHighBonusBet = 0;
    Cards dealerCards{};
    Cards playerCards{};

    double Stake() const { return playBet + fortuneBonusBet + aceHighBonusBet; }
    friend bool operator==(const InterruptedRoundRecord&, const InterruptedRoundRecord&) = default;
};

}  // namespace paigow::save
