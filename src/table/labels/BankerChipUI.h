#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SequenceScheduler.h"
#include "table/labels/BankerChipMoveTarget.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The banker chip: it sits at the seat that wins copies at the regular table
// and passes to the other seat once per round, when the player starts
// betting on the next one.
class BankerChipUI : public engine::Behaviour {
public:
    static constexpr float MoveDuration = 0.5f;
    static constexpr std::string_view SpriteName = "banker_chip";

    // The stored seat (a stored value that names no seat reads as the dealer).
    BankerChipMoveTarget Seat() const;
    void MoveChipToTarget();
    // Passes the chip to the other seat, stores it and moves the chip.
    void CycleChip();

    // Set by the layout.
    engine::Node* dealerPosition = nullptr;
    engine::Node* playerPosition = nullptr;
    engine::Node* bankerChip = nullptr;

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void Arm();
    engine::Sequence Move(engine::Node& from, engine::Node& to);

    engine::SequenceHandle move;
    engine::SubscriptionSet subscriptions;
    // The one-time change after a payout; the first trigger clears it.
    engine::SubscriptionSet armed;
};

}  // namespace paigow::table
