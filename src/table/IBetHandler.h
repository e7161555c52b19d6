#pragma once

namespace paigow::table {

// The persisted bets of the table, for code outside the round that reports on
// them. Reached through the context as context.Find<table::IBetHandler>().
class IBetHandler {
public:
    virtual ~IBetHandler() = default;
    virtual double PlayBet() const = 0;
};

}  // namespace paigow::table
