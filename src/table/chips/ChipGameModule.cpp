#include "table/chips/ChipGameModule.h"

#include <cmath>

#include "engine/Audio.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"
#include "shell/HapticFeedbackController.h"
#include "shell/LerpHelper.h"
#include "table/chips/BetHolder.h"
#include "table/controls/DealButton.h"
#include "table/controls/ParentObjectSetup.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

// A move cut off by hiding the chip must not leave it unusable.
void ChipGameModule::OnDisable() {
    moveSequence = {};
    moving = false;
    node().SetInteractable(true);
}

void ChipGameModule::Pressed() {
    // From the accepted deal until the payout is over the bets are the
    // round's stake: a chip then would change a bet that is being played.
    if (moving || BetHandler(context()).BetsLocked()) return;
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    Shared& events = shared<ChipGameModule>();
    events.OnAnyChipPressed.Raise();
    shell::HapticFeedbackController::TriggerFeedback(context(),
                                                     shell::iOSFeedbackType::SelectionChange);
    auto& spots = shared<BetHolder>().OnBetHolderPressed;
    switch (state) {
        case StackState::Hand:
            events.OnChipPressedRebet.Raise();
            events.OnChipPressed.Raise(moneyValue);
            return;
        case StackState::Play:
            spots.Raise(BetHolder::Type::Play);
            return;
        case StackState::FortuneBonusBet:
            spots.Raise(BetHolder::Type::FortuneBonus);
            return;
        case StackState::AceHighBonusBet:
            spots.Raise(BetHolder::Type::AceHighBonus);
            return;
        case StackState::Dealer:
            return;
    }
}

void ChipGameModule::TranslateToTargetPos(float x, float y, float duration, bool grow, bool hide,
                                          engine::Node* futureParent, bool fromHand,
                                          bool toDealer) {
    KeepVisibility();
    engine::Node& self = node();
    const float pickerScale = shared<ParentObjectSetup>().conversionRate;
    const engine::Vector3 pickerSize{pickerScale, pickerScale, pickerScale};
    const engine::Vector3 tableSize{ChipSelectionLogic::chipBetScale,
                                    ChipSelectionLogic::chipBetScale,
                                    ChipSelectionLogic::chipBetScale};
    // A chip leaving the picker starts at the picker's size.
    if (fromHand) self.SetLocalScale(pickerSize);
    const engine::Vector3 from = self.LocalPosition();
    const engine::Vector3 to{x, y, from.z};
    targetPos = {x, y};
    moving = true;
    // A chip in flight lets taps through: it starts over the picker chip the
    // player may be tapping again.
    self.SetInteractable(false);
    const engine::NodeRef parentRef =
        futureParent != nullptr ? futureParent->Ref() : engine::NodeRef();
    // A hidden chip cannot run a move; it lands at once.
    if (!IsActiveAndEnabled()) {
        self.SetLocalPosition(to);
        self.SetLocalScale(grow ? pickerSize : tableSize);
        moving = false;
        self.SetInteractable(true);
        if (futureParent != nullptr) self.SetParent(futureParent, true);
        if (hide) self.SetActive(false);
        return;
    }
    moveSequence = StartSequence(Move(from, to, self.LocalScale(), grow ? pickerSize : tableSize,
                                      duration, hide, parentRef, toDealer));
}

engine::Sequence ChipGameModule::Move(engine::Vector3 from, engine::Vector3 to,
                                      engine::Vector3 fromScale, engine::Vector3 toScale,
                                      float duration, bool hide, engine::NodeRef futureParent,
                                      bool toDealer) {
    // Bound to a name first: g++ 12 destroys temporaries of a co_await
    // expression twice.
    engine::Sequence flight = shell::LerpHelper::Interpolate(
        duration, shell::LerpEasing::EaseInAndOut, [this, from, to, fromScale, toScale](float t) {
            node().SetLocalPosition(engine::Vector3::LerpUnclamped(from, to, t));
            node().SetLocalScale(engine::Vector3::LerpUnclamped(fromScale, toScale, t));
        });
    co_await flight;
    if (!toDealer) {
        context().GetAudio().Play(shell::AudioNames::SND_CHIP_PUT_SINGLE,
                                  shell::AudioNames::SfxCategory, false);
    }
    moving = false;
    moveSequence = {};
    node().SetInteractable(true);
    if (engine::Node* parent = futureParent.Get()) node().SetParent(parent, true);
    if (hide) node().SetActive(false);
}

void ChipGameModule::KeepVisibility() {
    if (moveSequence) StopSequence(moveSequence);
    moveSequence = {};
    moving = false;
    node().SetInteractable(true);
}

bool ChipGameModule::HasArrived() const {
    const engine::Vector3 p = node().LocalPosition();
    const float dx = p.x - targetPos.x;
    const float dy = p.y - targetPos.y;
    return std::sqrt(dx * dx + dy * dy) <= ChipSelectionLogic::arrivalDistance;
}

void ChipGameModule::ShowShadow(bool shown) {
    if (shadow != nullptr) shadow->SetActive(shown);
}

}  // namespace paigow::table
