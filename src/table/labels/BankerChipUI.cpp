/*
 * Keeps the banker chip at the seat stored in the save and passes it on between rounds. A handled
 * payout arms three triggers: the deal button's preparation, the x2 button and a chip press. The
 * first to fire disarms them all, flips the stored seat and starts the flight. The seat is not
 * cached here; it is read from the save whenever it is needed, so the save must be written before
 * the chip is moved.
 */
#include "table/labels/BankerChipUI.h"

#include <string>

#include "engine/Log.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "shell/LerpHelper.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/chips/IX2ButtonEvents.h"
#include "table/controls/DealButton.h"

namespace paigow::table {

namespace {
constexpr std::int32_t SeatValue(BankerChipMoveTarget seat) {
    return static_cast<std::int32_t>(seat);
}
}  // namespace

BankerChipMoveTarget BankerChipUI::Seat() const {
    const std::int32_t stored = context().Service<save::GlobalsAccessor>().LastBankerChipPosition();
    return stored == SeatValue(BankerChipMoveTarget::Player) ? BankerChipMoveTarget::Player
                                                             : BankerChipMoveTarget::Dealer;
}

void BankerChipUI::OnEnable() {
    // Enabling again must not leave two payout subscriptions behind.
    subscriptions.Clear();
    subscriptions.Add(shared<ChipSelectionLogic>().OnPayoutHandled, [this] { Arm(); });
}

void BankerChipUI::Start() {
    auto& globals = context().Service<save::GlobalsAccessor>();
    const std::int32_t stored = globals.LastBankerChipPosition();
    if (stored != SeatValue(BankerChipMoveTarget::Dealer) &&
        stored != SeatValue(BankerChipMoveTarget::Player)) {
        // Copies of a seat that is neither would be pushes while the chip
        // shows at the dealer: put the save back in line with the table.
        context().GetLog().Warning("BankerChipUI: stored banker seat " + std::to_string(stored) +
                                   " names no seat, the dealer takes the chip");
        globals.SetLastBankerChipPosition(SeatValue(BankerChipMoveTarget::Dealer));
    }
    // The face-up table shows no banker chip, so it is hidden and no opening flight starts.
    if (globals.IsFaceUpPaiGowPoker()) {
        if (bankerChip != nullptr) bankerChip->SetActive(false);
        return;
    }
    MoveChipToTarget();
}

void BankerChipUI::OnDisable() {
    subscriptions.Clear();
    // A pass that was armed but not yet triggered is dropped here; the stored seat stays as it is.
    armed.Clear();
    move = {};
}

void BankerChipUI::Arm() {
    // A second payout before any trigger replaces the armed set instead of adding to it.
    armed.Clear();
    const auto trigger = [this] {
        // Disarming all three keeps it to one pass per payout: a chip press followed by the deal
        // button must not send the chip back.
        armed.Clear();
        CycleChip();
    };
    armed.Add(shared<DealButton>().OnPrepareForNextRound, trigger);
    if (auto* x2 = context().Find<IX2ButtonEvents>()) armed.Add(x2->OnPressed(), trigger);
    armed.Add(shared<ChipGameModule>().OnAnyChipPressed, trigger);
}

void BankerChipUI::CycleChip() {
    const BankerChipMoveTarget next = Seat() == BankerChipMoveTarget::Dealer
                                          ? BankerChipMoveTarget::Player
                                          : BankerChipMoveTarget::Dealer;
    // Stored first, because MoveChipToTarget reads its destination back from the save.
    context().Service<save::GlobalsAccessor>().SetLastBankerChipPosition(SeatValue(next));
    MoveChipToTarget();
}

void BankerChipUI::MoveChipToTarget() {
    if (bankerChip == nullptr || dealerPosition == nullptr || playerPosition == nullptr) return;
    const bool toPlayer = Seat() == BankerChipMoveTarget::Player;
    // The flight starts at the opposite seat, not where the chip is now, so the call from Start
    // also flies it in from the other side.
    engine::Node& from = toPlayer ? *dealerPosition : *playerPosition;
    engine::Node& to = toPlayer ? *playerPosition : *dealerPosition;
    // Two flights at once would both write the chip's position.
    if (move) StopSequence(move);
    move = {};
    // Without a running sequence the chip is put straight at its seat.
    if (!IsActiveAndEnabled()) {
        bankerChip->SetWorldPosition(to.WorldPosition());
        return;
    }
    move = StartSequence(Move(from, to));
}

engine::Sequence BankerChipUI::Move(engine::Node& from, engine::Node& to) {
    engine::NodeRef chip = bankerChip->Ref();
    // Both ends are read once, so a seat that moves during the flight does not bend the path.
    engine::Vector3 start = from.WorldPosition();
    engine::Vector3 end = to.WorldPosition();
    start.z = 0;
    end.z = 0;
    engine::Sequence flight = shell::LerpHelper::Interpolate(
        MoveDuration, shell::LerpEasing::EaseInAndOut, [chip, start, end](float t) {
            if (engine::Node* n = chip.Get()) n->SetWorldPosition(start + (end - start) * t);
        });
    co_await flight;
}

}  // namespace paigow::table
