#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SequenceScheduler.h"
#include "rules/WinLoseData.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The overlay that celebrates a large side-bet payout: a dimmed table,
// fireworks and the amount counting up. Tapping the dimmed table closes it.
class BigWinAnimations : public engine::Behaviour {
public:
    static constexpr std::string_view OverlayAnimation = "BigWinAnimationAnim";
    static constexpr float FaderAlpha = 0.25f;
    // A win worth this many times the wager is big when a bonus paid it.
    static constexpr double BigWinFactor = 3;
    static constexpr float FireworksInterval = 0.25f;
    static constexpr int FireworksCount = 6;
    static constexpr float CountUpTickInterval = 0.1f;
    static constexpr float HintFadeTime = 0.5f;
    static constexpr float HideFadeTime = 0.75f;
    static constexpr float HideDelay = 1.1f;

    // Whether the round's result earns the overlay.
    static bool IsBigWin(const rules::WinLoseData& data, double minimumBigWinFactor = 10);

    void ShowBigWin(double amount);
    void HideBigWin();
    bool IsShowing() const { return showing; }

    // Set by the layout.
    engine::Node* overlay = nullptr;
    engine::Node* fader = nullptr;
    engine::Node* header = nullptr;
    engine::Node* fireworks = nullptr;
    engine::Node* amountText = nullptr;
    engine::Node* hideHint = nullptr;
    float skipDelay = 0.8f;
    double minimumBigWinFactor = 10;
    float moneyTickDuration = 6;
    float delayTillHint = 1;
    float delayTillHide = 2;

    // The name of the overlay animation last played.
    std::string playingAnimation;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnWinLose(const rules::WinLoseData& data);
    void OnOverlayAnimationBegin();
    void StopTweens();
    engine::Sequence UnlockFader();
    engine::Sequence HintRoutine();
    engine::Sequence FireworksRoutine();
    engine::Sequence CountRoutine(double target);
    engine::Sequence HideRoutine();

    bool showing = false;
    std::size_t nextCountUpSound = 0;
    engine::SubscriptionSet subscriptions;
    engine::ScopedSubscription faderTap;
};

}  // namespace paigow::table
