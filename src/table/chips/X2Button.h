#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "table/chips/IX2Button.h"
#include "table/chips/IX2ButtonEvents.h"

namespace paigow::table {

// The doubling button: lays out the play bet once more and doubles it. It
// shows between rounds once the table has settled a round and a play bet is
// stored.
class X2Button : public engine::Behaviour, public IX2Button, public IX2ButtonEvents {
public:
    struct Shared {
        // From the opening of the table with no play bet stored until the
        // first settlement.
        bool FirstRound = false;
        engine::Event<> OnPressed;
    };

    static constexpr const char* NodeName = "X2Button";

    void ButtonPressed();
    // Shows the button when asked and it may show: a play bet is stored and
    // the first round at the table is over.
    void SetActive(bool active);

    // Makes this button the one the round controller and the settlement reach.
    void ProvideTo(engine::Context& context);

    void SetFirstRound(bool firstRound) override;
    engine::Event<>& OnPressed() override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerEvent&) override { ButtonPressed(); }

private:
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
