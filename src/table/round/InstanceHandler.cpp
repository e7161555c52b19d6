#include "table/round/InstanceHandler.h"

#include "table/round/Dealer.h"

namespace paigow::table {

void InstanceHandler::Awake() {
    shared<Dealer>().instance = dealer;
}

void InstanceHandler::OnDestroy() {
    auto& state = shared<Dealer>();
    if (state.instance == dealer) state.instance = nullptr;
}

}  // namespace paigow::table
