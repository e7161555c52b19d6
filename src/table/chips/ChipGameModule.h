#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/NodeRef.h"
#include "engine/SequenceScheduler.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "table/chips/ChipSelectionLogic.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// One chip object: a chip of the picker, or one lying on a spot, at the
// dealer or flying between them. A tap on a picker chip adds its value to
// the active bet; a tap on a chip lying on a spot presses that spot. Chips
// cannot be used while a round has the bets locked (BetHandler::BetsLocked).
class ChipGameModule : public engine::Behaviour {
public:
    using StackState = ChipSelectionLogic::StackState;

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
    StackState state = StackState::Hand;
    // An animated move is running.
    bool moving = false;
    // Shown only under the bottom chip of a stack.
    engine::Node* shadow = nullptr;
    // Where the running (or last) move goes, in the parent's space.
    engine::Vector2 targetPos;

    void Pressed();
    // Moves the chip to (x, y) of its parent over duration, shrinking it to
    // the size of a chip on the table, or with grow to the picker's size.
    // At the end it clicks onto the table unless it goes to the dealer,
    // hides when asked and moves under futureParent when one is given.
    void TranslateToTargetPos(float x, float y, float duration, bool grow, bool hide,
                              engine::Node* futureParent, bool fromHand, bool toDealer);
    // Stops the running move where the chip is.
    void KeepVisibility();
    engine::Vector2 GetTargetPos() const { return targetPos; }
    // Close enough to the target of its move.
    bool HasArrived() const;
    void ShowShadow(bool shown);

protected:
    void OnDisable() override;
    void OnPointerClick(const engine::PointerEvent&) override { Pressed(); }

private:
    engine::Sequence Move(engine::Vector3 from, engine::Vector3 to, engine::Vector3 fromScale,
                          engine::Vector3 toScale, float duration, bool hide,
                          engine::NodeRef futureParent, bool toDealer);

    engine::SequenceHandle moveSequence;
};

}  // namespace paigow::table
