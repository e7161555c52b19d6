/*
 * Fades one seat's hand frames and headers between a bright and a dim alpha as table events
 * arrive. OnEnable picks the event that brightens them: the dealer's early split for a dealer seat
 * when the face-up setting is on, the split button otherwise. The deal button dims them again.
 * Both directions end in FadeTo.
 */
#include "table/labels/FinalHandPositions.h"

#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "table/controls/DealButton.h"
#include "shell/GameSpeed.h"
#include "table/labels/AlphaFade.h"
#include "table/round/Dealer.h"
#include "table/round/SplitButton.h"

namespace paigow::table {

void FinalHandPositions::OnEnable() {
    subscriptions.Clear();
    const bool faceUp = context().Service<save::GlobalsAccessor>().IsFaceUpPaiGowPoker();
    // The face-up dealer sets its hand before the player does.
    auto& splitEvent =
        !isPlayer && faceUp ? shared<Dealer>().OnFaceupEarlySplit : shared<SplitButton>().OnPressed;
    subscriptions.Add(splitEvent, [this] { FadeInFrames(); });
    subscriptions.Add(shared<DealButton>().OnPressed, [this] { FadeOutFrames(); });
}

void FinalHandPositions::Start() {
    FadeInFrames();
}

void FinalHandPositions::OnDisable() {
    subscriptions.Clear();
}

void FinalHandPositions::FadeInFrames() {
    FadeTo(fadeInValue);
}

void FinalHandPositions::FadeOutFrames() {
    FadeTo(fadeOutValue);
}

void FinalHandPositions::FadeTo(float alpha) {
    // Earlier fades are cancelled first, so a split soon after a deal can't leave two of them
    // pulling one element's alpha in opposite directions.
    StopAllSequences();
    const float duration = shell::GameSpeed(context()).GetAnimationTime(fadeDuration);
    for (const auto* group : {&lowHandFrames, &highHandFrames, &headers}) {
        for (engine::Node* element : *group) {
            if (element == nullptr) continue;
            if (IsActiveAndEnabled()) {
                StartSequence(AlphaFade::To(element->Ref(), alpha, duration,
                                            shell::LerpEasing::EaseInAndOut));
            } else {
                // While this behaviour is inactive the alpha jumps straight to its target.
                element->SetAlpha(alpha);
            }
        }
    }
}

}  // namespace paigow::table
