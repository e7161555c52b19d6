/*
 * Publishes the dealer and the rate-us popup in Awake and withdraws the same two in OnDestroy,
 * tying both to this object's lifetime.
 */
#include "table/round/InstanceHandler.h"

#include "economy/rateus/RateUsPopup.h"
#include "table/round/Dealer.h"

namespace paigow::table {

void InstanceHandler::Awake() {
    Dealer::Publish(context(), dealer);
    economy::RateUsPopup::Publish(context(), rateUsPopup);
}

void InstanceHandler::OnDestroy() {
    Dealer::Withdraw(context(), dealer);
    economy::RateUsPopup::Withdraw(context(), rateUsPopup);
}

}  // namespace paigow::table
