#pragma once

#include "engine/Event.h"

namespace paigow::table {

// The doubling button's press, which sweeps the last round's cards off the
// table. Reached as context.Find<table::IX2ButtonEvents>(); absent while the
// table has no doubling button.
class IX2ButtonEvents {
public:
    virtual ~IX2ButtonEvents() = default;
    virtual engine::Event<>& OnPressed() = 0;
};

}  // namespace paigow::table
