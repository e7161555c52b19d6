/*
 * Shows and hides two hints by two separate means: each label is switched active or inactive,
 * while their shared parent node carries the alpha that fades. OnEnable ties the dealer, hand,
 * house way, foul and split events to ShowTooltip, HideInstant and ShakeTooltip. Fade and shake
 * don't run together, since StopRunning comes before either is started. oldType remembers the hint
 * shown last, which is the one that shakes.
 */
#include "table/labels/TooltipHandler.h"

#include <cmath>

#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "shell/LerpHelper.h"
#include "shell/GameSpeed.h"
#include "table/labels/AlphaFade.h"
#include "table/labels/CombinationLabel.h"
#include "table/round/Dealer.h"
#include "table/round/Hand.h"
#include "table/round/HouseWayButton.h"
#include "table/round/SplitButton.h"

namespace paigow::table {

engine::Node* TooltipHandler::LabelOf(TooltipType type) const {
    return type == TooltipType::Foul ? foulLabel : selectCardsLabel;
}

engine::Vector3 TooltipHandler::RestOf(TooltipType type) const {
    return type == TooltipType::Foul ? foulRest : selectCardsRest;
}

void TooltipHandler::Awake() {
    for (engine::Node* label : {foulLabel, selectCardsLabel}) {
        if (label != nullptr) label->SetActive(false);
    }
    // Rest positions are read once, before a shake can move the labels; StopRunning and Shake both
    // rely on them.
    if (foulLabel != nullptr) foulRest = foulLabel->LocalPosition();
    if (selectCardsLabel != nullptr) selectCardsRest = selectCardsLabel->LocalPosition();
    node().SetAlpha(0);
}

void TooltipHandler::OnEnable() {
    subscriptions.Clear();
    auto& dealer = shared<Dealer>();
    const bool faceUp = context().Service<save::GlobalsAccessor>().IsFaceUpPaiGowPoker();
    // At the face-up table the pick hint waits for the hand to be unlocked, not merely revealed.
    auto& unlockedOrRevealed = faceUp ? dealer.OnPlayerHandUnlocked : dealer.OnPlayerHandRevealed;
    subscriptions.Add(unlockedOrRevealed, [this] { ShowTooltip(TooltipType::SelectCards); });
    auto& hand = shared<Hand>();
    subscriptions.Add(hand.OnHandNotSelected2Cards, [this] {
        // The foul hint goes first: hiding stops running fades, and the pick
        // hint's fade-in must survive it.
        HideInstant(TooltipType::Foul);
        ShowTooltip(TooltipType::SelectCards);
    });
    subscriptions.Add(hand.OnHandHasSelected2Card,
                      [this] { HideInstant(TooltipType::SelectCards); });
    subscriptions.Add(shared<HouseWayButton>().OnPressed, [this] {
        HideInstant(TooltipType::SelectCards);
        HideInstant(TooltipType::Foul);
    });
    subscriptions.Add(shared<CombinationLabel>().OnFoulDetected,
                      [this](bool foul) { ToggleFoulTooltip(foul); });
    subscriptions.Add(shared<SplitButton>().OnTriggerTooltipWiggle, [this] { ShakeTooltip(); });
}

void TooltipHandler::OnDisable() {
    subscriptions.Clear();
    StopRunning();
}

void TooltipHandler::ToggleFoulTooltip(bool state) {
    if (state) {
        ShowTooltip(TooltipType::Foul);
    } else {
        HideInstant(TooltipType::Foul);
    }
}

void TooltipHandler::ShowTooltip(TooltipType type) {
    engine::Node* label = LabelOf(type);
    if (label == nullptr) return;
    // Asking again for the hint already up changes nothing, so repeated pick events don't restart
    // its fade. A hint hidden in the meantime is inactive, so it passes this check and is shown
    // afresh.
    if (oldType == type && label->ActiveSelf()) return;
    label->SetActive(true);
    oldType = type;
    StopRunning();
    if (!IsActiveAndEnabled()) {
        node().SetAlpha(1);
        return;
    }
    StartSequence(AlphaFade::To(node().Ref(), 1, shell::GameSpeed(context()).GetAnimationTime(FadeTime)));
}

void TooltipHandler::HideInstant(TooltipType type) {
    StopRunning();
    if (engine::Node* label = LabelOf(type)) label->SetActive(false);
}

void TooltipHandler::ShakeTooltip() {
    if (!oldType) return;
    engine::Node* label = LabelOf(*oldType);
    if (label == nullptr || !IsActiveAndEnabled()) return;
    StopRunning();
    StartSequence(Shake(*label, RestOf(*oldType)));
}

engine::Sequence TooltipHandler::Shake(engine::Node& label, engine::Vector3 rest) {
    // The shake outlives the call that starts it, so it holds a NodeRef and skips its step when
    // the label is gone.
    engine::NodeRef ref = label.Ref();
    const float amount = shakeAmount;
    const float speed = shakeSpeed;
    engine::Sequence shake =
        shell::LerpHelper::Interpolate(shakeDuration, [ref, rest, amount, speed](float t) {
            engine::Node* n = ref.Get();
            if (n == nullptr) return;
            engine::Vector3 at = n->LocalPosition();
            // Taken from the rest position, not the current x, so offsets can't add up. With the
            // defaults x stays within 3 of rest, and a full swing takes about 0.18 of t (6.28 /
            // 35).
            at.x = rest.x + amount * std::sin(speed * t);
            n->SetLocalPosition(at);
        });
    co_await shake;
}

void TooltipHandler::StopRunning() {
    StopAllSequences();
    if (foulLabel != nullptr) foulLabel->SetLocalPosition(foulRest);
    if (selectCardsLabel != nullptr) selectCardsLabel->SetLocalPosition(selectCardsRest);
}

}  // namespace paigow::table
