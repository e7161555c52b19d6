#pragma once

#include "engine/Behaviour.h"

namespace paigow::economy {
class RateUsPopup;
}

namespace paigow::table {

class Dealer;

// The table screen's registry: it publishes the table's single objects to
// the rest of the game when the screen is made and withdraws them with it.
class InstanceHandler : public engine::Behaviour {
public:
    // Set by the layout.
    Dealer* dealer = nullptr;
    economy::RateUsPopup* rateUsPopup = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace paigow::table
