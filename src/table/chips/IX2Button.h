#pragma once

namespace paigow::table {

// The doubling button as the settlement needs it: it stays hidden until a
// first round at the table has been settled.
// Reached as context.Find<table::IX2Button>().
class IX2Button {
public:
    virtual ~IX2Button() = default;
    virtual void SetFirstRound(bool firstRound) = 0;
};

}  // namespace paigow::table
