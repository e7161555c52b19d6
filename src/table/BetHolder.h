#pragma once

#include <cstdint>

#include "engine/Event.h"

namespace paigow::table {

// A bet spot on the table: the play bet and the two side bets each have one.
class BetHolder {
public:
    enum class Type : std::int32_t {
        Play = 0,
        FortuneBonus = 1,
        AceHighBonus = 2,
    };

    struct Shared {
        // A spot, or a chip lying on it, was tapped.
        engine::Event<Type> OnBetHolderPressed;
        // The play spot marked itself active when the table opened.
        engine::Event<> OnInitialBetHolderPress;
        // The spots re-mark the active one.
        engine::Event<> OnActivateActivityMask;
    };
};

}  // namespace paigow::table
