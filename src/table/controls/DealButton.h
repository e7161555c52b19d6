#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::table {

// The button that starts a round. It refuses when the balance cannot cover
// the bets or nothing is bet; otherwise it hides and lets the chip picker
// fold, and the folded picker raises OnPressed, which starts the round.
class DealButton : public engine::Behaviour {
public:
    struct Shared {
        DealButton* instance = nullptr;
        // Chips for the next round lie on the spots.
        bool manualRebetIsBetSet = false;
        // The developer's dealing panel is choosing the next cards.
        bool debugDealingActive = false;

        // Raised on every press, with whether the debug dealing is active.
        engine::Event<bool> OnJustPressed;
        // Every press: the last round's labels and the banker chip get ready.
        engine::Event<> OnPrepareForNextRound;
        // The press was accepted: the picker folds, then OnPressed follows.
        engine::Event<> OnPressedPreparation;
        // The round starts.
        engine::Event<> OnPressed;
        engine::Event<> OnNoBetSet;
        engine::Event<> OnNotEnoughChips;
        engine::Event<> OnDebugPressed;
    };

    // Whether automatic rebet was on when the button was last shown.
    bool autoRebetOnThisMatch = false;

    void ButtonPressed();
    // Shows or hides the button; coming back it takes the current
    // automatic-rebet switch for the next round.
    void SetActive(bool active);
    // Whether chips for the next round lie on the spots: the picker's chips,
    // the opening lay-out and doubling say so, a pending manual rebet clears it.
    static void IsRebetSet(engine::Context& context, bool state);
    bool IsShown() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerEvent&) override { ButtonPressed(); }

private:
    bool AutoRebetOn() const;

    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
