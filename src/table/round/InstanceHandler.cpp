#include "table/round/InstanceHandler.h"

#include "table/round/Dealer.h"

namespace paigow::table {

void InstanceHandler::Awake() {
    Dealer::Publish(context(), dealer);
}

void InstanceHandler::OnDestroy() {
    Dealer::Withdraw(context(), dealer);
}

}  // namespace paigow::table
