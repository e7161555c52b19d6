#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::lobby {

// The lobby's balance: the chip icon and the amount, kept current whenever
// the balance is written (a purchase, a gift, a download of the cloud save).
class LobbyBalance : public engine::Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(double amount);

    engine::ScopedSubscription moneyChanged;
};

}  // namespace paigow::lobby
