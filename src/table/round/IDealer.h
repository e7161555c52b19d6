#pragma once

namespace paigow::table {

class IHand;

// The round controller as the settlement sees it: the two hands of the round
// that is running. Reached as context.Find<table::IDealer>(); either hand is
// null while the table has none.
class IDealer {
public:
    virtual ~IDealer() = default;
    virtual IHand* GetPlayerHand() = 0;
    virtual IHand* GetDealerHand() = 0;
};

}  // namespace paigow::table
