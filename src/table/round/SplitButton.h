#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::table {

// The split button: it appears when the player's cards are up and locks the
// pick in, refusing a pick of fewer than two cards or a foul with a shake of
// the hint.
class SplitButton : public engine::Behaviour {
public:
    struct Shared {
        engine::Event<> OnPressed;
        engine::Event<> OnTriggerTooltipWiggle;
    };

    void Show();
    void Hide();
    void ButtonPressed();

    bool playerHandIsCorrectSplitState = false;
    bool playerHandIsFoul = false;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerEvent&) override { ButtonPressed(); }

private:
    // Made once: the button shows itself through it while hidden.
    engine::SubscriptionSet revealSubscription;
    // Made while shown.
    engine::SubscriptionSet whileShown;
};

}  // namespace paigow::table
