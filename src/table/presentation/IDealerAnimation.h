#pragma once

#include "rules/PaiGowPlayMode.h"

namespace paigow::table {

// The dealer's drawn figure, as the table set-up needs it.
// Reached as context.Find<table::IDealerAnimation>(); with none in the
// context the table has no figure.
class IDealerAnimation {
public:
    virtual ~IDealerAnimation() = default;
    // Shows the figure of this table and hides the other.
    virtual void InitializeDealer(rules::PaiGowPlayMode mode) = 0;
};

}  // namespace paigow::table
