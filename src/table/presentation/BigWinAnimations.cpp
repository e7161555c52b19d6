/*
 * Judges each round result and, for a big one, runs an overlay of fading nodes, looping sound and
 * a counting amount. ShowBigWin starts independent sequences for the tap lock, hint, fireworks and
 * count; HideBigWin stops them together, fades the parts and lets HideRoutine switch the overlay
 * off. The showing flag ties them: it makes a second hide do nothing and tells OnDisable whether
 * the sound still has to be stopped.
 */
#include "table/presentation/BigWinAnimations.h"

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"
#include "shell/KelTween.h"
#include "shell/CurrencyFormatter.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

namespace {
void SetPartShown(engine::Node* part, bool shown) {
    if (part != nullptr) part->SetActive(shown);
}
void SetAlpha(engine::Node* part, float alpha) {
    if (part != nullptr) part->SetAlpha(alpha);
}
}  // namespace

bool BigWinAnimations::IsBigWin(const rules::WinLoseData& data, double minimumBigWinFactor) {
    // The negated comparison also rejects a NaN wager, besides zero and negative ones, before the
    // division.
    if (!(data.totalWager > 0)) return false;
    const double x = data.total / data.totalWager;
    const int fortuneBonusType = static_cast<int>(data.fortuneBonusType);
    const int aceHighBonusType = static_cast<int>(data.aceHighBonusType);
    // A paid Fortune Bonus decides alone; the Ace-High result is then not looked at. With a total
    // of 40 on a wager of 10, x is 4, so type 16 is big and type 15 is not.
    if (data.fortuneBonus > 0) {
        return (x >= BigWinFactor && fortuneBonusType > 15) ||
               (x >= minimumBigWinFactor && fortuneBonusType > 21);
    }
    if (data.aceHighBonus > 0) {
        // Ace-High types run the other way: lower values qualify, so at x = 4 type 2 passes and
        // type 3 does not.
        return (x >= BigWinFactor && aceHighBonusType < 3) ||
               (x >= minimumBigWinFactor && aceHighBonusType < 2);
    }
    return false;
}

void BigWinAnimations::Awake() {
    SetPartShown(overlay, false);
    if (fader != nullptr) {
        fader->SetInteractable(true);
        faderTap = engine::ScopedSubscription(fader->OnClick(), [this] { HideBigWin(); });
    }
}

void BigWinAnimations::OnEnable() {
    // Clearing first keeps a repeated enable from handling one result twice.
    subscriptions.Clear();
    subscriptions.Add(shared<BetHandler>().OnWinLose,
                      [this](const rules::WinLoseData& data) { OnWinLose(data); });
}

void BigWinAnimations::OnDisable() {
    subscriptions.Clear();
    // The fireworks loop until the overlay closes; leaving the table closes it.
    if (showing) context().GetAudio().Stop(shell::AudioNames::SND_FIREWORKS_LOOP);
    showing = false;
}

void BigWinAnimations::OnWinLose(const rules::WinLoseData& data) {
    SetPartShown(header, false);
    SetPartShown(fireworks, false);
    SetPartShown(hideHint, false);
    if (IsBigWin(data, minimumBigWinFactor)) ShowBigWin(data.total);
}

void BigWinAnimations::StopTweens() {
    for (engine::Node* part : {overlay, fader, header, amountText, hideHint}) {
        if (part != nullptr) shell::KelTween::Stop(*part);
    }
}

void BigWinAnimations::ShowBigWin(double amount) {
    if (!IsActiveAndEnabled()) return;
    // Ends a HideRoutine still waiting from the last win, which would otherwise switch the overlay
    // off in the middle of this one.
    StopAllSequences();
    showing = true;
    SetPartShown(overlay, true);
    SetPartShown(fader, true);
    // Must precede the alpha calls: a fade-out still running would keep overwriting them.
    StopTweens();
    SetAlpha(fader, FaderAlpha);
    SetPartShown(header, true);
    SetAlpha(header, 1);
    SetAlpha(amountText, 1);
    if (amountText != nullptr) amountText->SetText(shell::CurrencyFormatter::Format(0, false));
    playingAnimation = std::string(OverlayAnimation);
    OnOverlayAnimationBegin();
    SetPartShown(fireworks, true);
    StartSequence(FireworksRoutine());
    StartSequence(CountRoutine(amount));
}

void BigWinAnimations::OnOverlayAnimationBegin() {
    if (fader != nullptr) fader->SetInteractable(false);
    StartSequence(UnlockFader());
    StartSequence(HintRoutine());
}

engine::Sequence BigWinAnimations::UnlockFader() {
    co_await engine::Seconds{skipDelay};
    if (fader != nullptr) fader->SetInteractable(true);
}

engine::Sequence BigWinAnimations::HintRoutine() {
    SetPartShown(hideHint, false);
    // The first wait matches the count's length, so with the defaults the hint appears 6 + 1 = 7
    // seconds in, after the amount has settled.
    co_await engine::Seconds{moneyTickDuration};
    co_await engine::Seconds{delayTillHint};
    if (hideHint != nullptr) {
        hideHint->SetAlpha(0);
        hideHint->SetActive(true);
        shell::KelTween::FadeIn(*hideHint, HintFadeTime, 0, shell::KelTween::linear, 1);
    }
    co_await engine::Seconds{delayTillHide};
}

engine::Sequence BigWinAnimations::FireworksRoutine() {
    for (int i = 0; i < FireworksCount; ++i) {
        if (i > 0) co_await engine::Seconds{FireworksInterval};
        context().GetAudio().Play(shell::AudioNames::SND_FIREWORKS_LOOP,
                                  shell::AudioNames::SfxCategory, true);
    }
}

// Counts as the balance display ticks: the shown amount closes on the target
// as the time left runs out, and lands on it exactly.
engine::Sequence BigWinAnimations::CountRoutine(double target) {
    const engine::Clock& clock = co_await engine::CurrentClock{};
    const double from = 0;
    const float duration = moneyTickDuration;
    float counter = duration;
    // Starting at the full interval makes the first coin sound play at once.
    float sinceTick = CountUpTickInterval;
    while (counter > 0) {
        if (sinceTick >= CountUpTickInterval) {
            sinceTick = 0;
            const auto& cues = shell::AudioNames::CoinCountUps;
            context().GetAudio().Play(cues[nextCountUpSound % cues.size()],
                                      shell::AudioNames::SfxCategory, false);
            ++nextCountUpSound;
        }
        // With a target of 300 and 4.5 of 6 seconds left, this shows 300 * (1 - 0.75) = 75. A
        // duration of zero skips the loop, so it is never divided by.
        const double shown = from + (target - from) * static_cast<double>(1 - counter / duration);
        if (amountText != nullptr) amountText->SetText(shell::CurrencyFormatter::Format(shown, false));
        co_await engine::NextFrame{};
        counter -= clock.DeltaTime();
        sinceTick += clock.DeltaTime();
    }
    if (amountText != nullptr) amountText->SetText(shell::CurrencyFormatter::Format(target, false));
}

void BigWinAnimations::HideBigWin() {
    if (!showing) return;
    showing = false;
    // Stopping the sequences before the sound keeps FireworksRoutine from starting another loop
    // after the stop.
    StopAllSequences();
    SetPartShown(fireworks, false);
    context().GetAudio().Stop(shell::AudioNames::SND_FIREWORKS_LOOP);
    if (fader != nullptr) fader->SetInteractable(false);
    for (engine::Node* part : {fader, hideHint, header, amountText}) {
        if (part != nullptr)
            shell::KelTween::FadeOut(*part, HideFadeTime, 0, shell::KelTween::linear, 0);
    }
    if (IsActiveAndEnabled()) {
        StartSequence(HideRoutine());
    } else {
        SetPartShown(overlay, false);
    }
}

engine::Sequence BigWinAnimations::HideRoutine() {
    // Waits longer than the 0.75 second fade, so the overlay goes only once its parts have faded.
    co_await engine::Seconds{HideDelay};
    SetPartShown(overlay, false);
    if (fader != nullptr) fader->SetInteractable(true);
}

}  // namespace paigow::table
