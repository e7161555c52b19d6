#pragma once

namespace paigow::cards {

// Table limits that do not depend on the table mode.
class RuleHandler {
public:
    static constexpr double MinimumPlayBet = 1.0;

    // The smallest play bet: the start bet of the chip selection and the floor
    // of the deal button's money check.
    static double GetMinimumPlayBet();
};

}  // namespace paigow::cards
