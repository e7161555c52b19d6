#pragma once

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Event.h"

namespace paigow::table {

class ChipSelectionLogic;

// Dims the chips of the picker whose value the balance cannot cover: what is
// left after the bets already on the spots, which the next deal takes. While
// a round runs the bets are its stake and the chips keep how they looked
// when it was dealt. It sits beside the chip bookkeeper and reads its stacks.
class AffordableChips : public engine::Behaviour {
public:
    static constexpr engine::Color DimmedColor{0.42f, 0.42f, 0.42f, 1};

    // What a further bet may take from the balance now.
    double Available() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Refresh();

    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
