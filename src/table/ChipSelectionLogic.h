#pragma once

#include "engine/Event.h"

namespace paigow::table {

// The bookkeeper of the chips on the table. For now only its class-wide
// events, which the controls between rounds listen to.
class ChipSelectionLogic {
public:
    struct Shared {
        // The payout is over; betting is open again.
        engine::Event<> OnPayoutHandled;
        // Automatic rebet is off: the spots wait for the player's first chip.
        engine::Event<> OnPrepareRebet;
        engine::Event<> OnTriggerRebetControl;
        engine::Event<> OnWinsStacked;
        engine::Event<> OnCheckForSpecialDeal;
    };
};

}  // namespace paigow::table
