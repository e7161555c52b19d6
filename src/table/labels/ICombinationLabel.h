#pragma once

#include "engine/Event.h"

namespace paigow::table {

// The hand-name labels as the round and the split button hear them.
// Reached as context.Find<table::ICombinationLabel>(); the labels' builder
// provides it before anything of the table wakes. Without labels on the
// table the round goes on without waiting for them.
class ICombinationLabel {
public:
    virtual ~ICombinationLabel() = default;
    // Raised once the dealer's high-hand label has finished showing an
    // ace-high hand at the face-up table.
    virtual engine::Event<>& OnDealerPushPreparationFinished() = 0;
    // Raised with whether the previewed pick is a foul.
    virtual engine::Event<bool>& OnFoulDetected() = 0;
};

}  // namespace paigow::table
