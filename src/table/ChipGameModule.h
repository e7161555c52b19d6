#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::table {

// One chip object. The chips of the picker add their value to the active
// bet when tapped; they cannot be used while a round has the bets locked.
class ChipGameModule : public engine::Behaviour {
public:
    struct Shared {
        // A chip of the picker was pressed, with its value.
        engine::Event<double> OnChipPressed;
        // Raised just before OnChipPressed.
        engine::Event<> OnChipPressedRebet;
        // Any chip was pressed.
        engine::Event<> OnAnyChipPressed;
    };

    // The chip's denomination.
    double moneyValue = 0;
    // An animated move is running.
    bool moving = false;
    // The bets are locked: from the deal until the round's result.
    bool betSet = false;

    void Pressed();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerEvent&) override { Pressed(); }

private:
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
