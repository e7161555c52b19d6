/*
 * Moves and fades a betting hint as chip picker, payout and deal events arrive. FadeIn, MoveTo and
 * FadeOut each build a Travel sequence and hand it to StartRunning, which lets just one run at a
 * time, while Shake has its own handle and can overlap it. isActive records whether the hint is
 * meant to be visible and makes repeated fades do nothing. Awake must run first, since it sets the
 * animation time and start position.
 */
#include "table/presentation/PlaceYourBetsTooltip.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "engine/Node.h"
#include "shell/LerpHelper.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/controls/DealButton.h"
#include "shell/GameSpeed.h"

namespace paigow::table {

engine::Node& PlaceYourBetsTooltip::Label() const {
    return label != nullptr ? *label : node();
}

void PlaceYourBetsTooltip::Awake() {
    // Read once, so a later change of game speed does not alter this hint's timing.
    animationTime = shell::GameSpeed(context()).GetAnimationTime(AnimationTimeAtNormalSpeed);
    Label().SetAlpha(0);
    Label().SetLocalPosition(startPos);
}

void PlaceYourBetsTooltip::OnEnable() {
    subscriptions.Clear();
    subscriptions.Add(shared<ChipSelectionLogic>().OnPayoutHandled, [this] { FadeIn(true); });
    auto& picker = shared<ChipNavigation>();
    subscriptions.Add(picker.OnShowManual, [this] { FadeIn(false); });
    subscriptions.Add(picker.OnPressed, [this] { MoveTo(false); });
    subscriptions.Add(picker.OnReturnLayerPressedEvent, [this] { MoveTo(true); });
    subscriptions.Add(picker.OnHide, [this] { FadeOut(); });
    auto& deal = shared<DealButton>();
    subscriptions.Add(deal.OnNoBetSet, [this] { Shake(); });
    subscriptions.Add(deal.OnPressedPreparation, [this] { FadeOut(); });
}

void PlaceYourBetsTooltip::Start() {
    Label().SetText(std::string(Text));
    FadeIn(false);
}

void PlaceYourBetsTooltip::OnDisable() {
    subscriptions.Clear();
    running = {};
    shaking = {};
}

void PlaceYourBetsTooltip::StartRunning(engine::Sequence sequence) {
    // The old sequence is stopped first, so two travels never write the same position and alpha in
    // turn. On an inactive node the new one is dropped unstarted.
    if (running) StopSequence(running);
    running = {};
    if (IsActiveAndEnabled()) running = StartSequence(std::move(sequence));
}

void PlaceYourBetsTooltip::FadeIn(bool lower) {
    if (isActive) return;
    isActive = true;
    isLow = lower;
    Label().SetActive(true);
    // Starts from the label's present position, so cutting a fade-out short causes no jump in
    // place.
    StartRunning(Travel(Label().LocalPosition(), lower ? endPosLower : endPos, 0, 1,
                        shell::LerpEasing::EaseOut, false));
}

void PlaceYourBetsTooltip::MoveTo(bool lower) {
    isLow = lower;
    // Equal start and end alpha leave the opacity alone: a hint at alpha 0 stays unseen while it
    // moves.
    const float alpha = Label().Alpha();
    StartRunning(Travel(lower ? endPos : endPosLower, lower ? endPosLower : endPos, alpha, alpha,
                        shell::LerpEasing::EaseOut, false));
}

void PlaceYourBetsTooltip::FadeOut() {
    // OnHide and OnPressedPreparation may both arrive; the second finds isActive false and leaves
    // the running fade alone.
    if (!isActive) return;
    isActive = false;
    StartRunning(Travel(startPos, Label().LocalPosition(), 1, 0, shell::LerpEasing::Linear, true));
}

void PlaceYourBetsTooltip::Shake() {
    // Apart from the fades, so a shake never leaves the hint half faded.
    if (shaking) StopSequence(shaking);
    shaking = {};
    if (IsActiveAndEnabled()) shaking = StartSequence(ShakeRoutine());
}

engine::Sequence PlaceYourBetsTooltip::Travel(engine::Vector3 from, engine::Vector3 to,
                                              float fromAlpha, float toAlpha,
                                              shell::LerpEasing easing, bool hideAtEnd) {
    engine::NodeRef ref = Label().Ref();
    // A std::function, not the lambda's own type: this local lives in the coroutine's frame,
    // and g++ reports a frame member of a type without linkage when the file is compiled in a
    // batch with others.
    const std::function<void(float)> eachFrame = [ref, from, to, fromAlpha, toAlpha](float t) {
        // Looked up each frame because the node can be destroyed while the sequence waits.
        engine::Node* n = ref.Get();
        if (n == nullptr) return;
        n->SetLocalPosition(from + (to - from) * t);
        n->SetAlpha(fromAlpha + (toAlpha - fromAlpha) * t);
    };
    engine::Sequence travel;
    if (easing == shell::LerpEasing::Linear) {
        travel = shell::LerpHelper::Interpolate(animationTime, eachFrame);
    } else {
        travel = shell::LerpHelper::Interpolate(animationTime, easing, eachFrame);
    }
    co_await travel;
    // Reached only when the travel completes, so a fade-out replaced by FadeIn does not hide the
    // label.
    if (hideAtEnd) {
        if (engine::Node* n = ref.Get()) n->SetActive(false);
    }
}

engine::Sequence PlaceYourBetsTooltip::ShakeRoutine() {
    engine::NodeRef ref = Label().Ref();
    const float shakeAmount = amount;
    const float shakeSpeed = speed;
    engine::Sequence shake =
        shell::LerpHelper::Interpolate(duration, [ref, shakeAmount, shakeSpeed](float t) {
            engine::Node* n = ref.Get();
            if (n == nullptr) return;
            engine::Vector3 at = n->LocalPosition();
            // x swings around 0 by up to shakeAmount either way; y and z come from the current
            // position, so a travel under way keeps them.
            at.x = shakeAmount * std::sin(shakeSpeed * t);
            n->SetLocalPosition(at);
        });
    co_await shake;
}

}  // namespace paigow::table
