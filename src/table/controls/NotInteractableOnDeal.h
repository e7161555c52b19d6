#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::table {

// Put on a button that must not be used while a round runs: it is locked
// from the deal until the player splits (or the forced push ends the round).
class NotInteractableOnDeal : public engine::Behaviour {
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
