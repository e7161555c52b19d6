#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::economy {

class CollectFreeCoinsPopup;

// Invites the player at the table to collect the free bonus: when the table
// opens and after each payout, at most once per visit.
class FreeBonusCheckup final : public engine::Behaviour {
public:
    CollectFreeCoinsPopup* collectPopup = nullptr;
    bool hasSeenPopup = false;

    // Checks after every raise of payoutHandled (the table's payout).
    void Watch(engine::Event<>& payoutHandled);
    void CheckBonus();

protected:
    void Start() override;

private:
    engine::ScopedSubscription payouts;
};

}  // namespace paigow::economy
