#pragma once

#include "engine/Event.h"

namespace paigow::table {

// The small pay table on the table screen, as the player's hand hears it.
// Reached as context.Find<table::IPaysTableBonus>(); the player's hand looks
// for it when it is enabled, so the pay table is made before the hands.
class IPaysTableBonus {
public:
    virtual ~IPaysTableBonus() = default;
    // Raised after a settlement with a Fortune Bonus bet: light the winning cards.
    virtual engine::Event<>& OnHighlightFortuneBonus() = 0;
};

}  // namespace paigow::table
