#pragma once

#include "table/chips/BetHolder.h"

namespace paigow::table {

// The owner of the chips lying on the bet spots, as the bets need it.
// Reached as context.Find<table::IChipSelectionLogic>().
class IChipSelectionLogic {
public:
    virtual ~IChipSelectionLogic() = default;
    // Takes the top chip off the spot's stack, sends it back to the picker and
    // returns its value; 0 when the stack is empty.
    virtual double RemoveLastChipFromStack(BetHolder::Type type) = 0;
};

}  // namespace paigow::table
