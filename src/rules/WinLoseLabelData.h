#pragma once

#include "rules/WinLoseType.h"

namespace paigow::rules {

// What the result labels show after a showdown: the round's outcome and the
// result of each hand on its own (which may be a copy awarded by the banker chip).
struct WinLoseLabelData {
    WinLoseType totalWinState = WinLoseType::Push;
    WinLoseType lowType = WinLoseType::Push;
    WinLoseType highType = WinLoseType::Push;

    WinLoseLabelData() = default;
    WinLoseLabelData(WinLoseType total, WinLoseType low, WinLoseType high)
        : totalWinState(total), lowType(low), highType(high) {}

    friend bool operator==(const WinLoseLabelData&, const WinLoseLabelData&) = default;
};

}  // namespace paigow::rules
