#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SequenceScheduler.h"
#include "engine/Vector3.h"
#include "shell/LerpEasing.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The floating "Place Your Bets" hint over the chip picker. It sits high
// while the picker is open and low while it is folded, shakes when a deal is
// refused for want of a bet, and goes away while a round runs.
class PlaceYourBetsTooltip : public engine::Behaviour {
public:
    static constexpr std::string_view Text = "Place Your Bets";
    static constexpr float AnimationTimeAtNormalSpeed = 0.5f;

    // Fades in while moving to the upper or lower place; ignored while shown.
    void FadeIn(bool lower);
    void FadeOut();
    // Moves to the upper or lower place without changing its alpha.
    void MoveTo(bool lower);
    void Shake();

    // Set by the layout.
    engine::Node* label = nullptr;  // a child, so hiding it keeps this object listening
    engine::Vector3 startPos{0, 85, 0};
    engine::Vector3 endPos{0, 200, 0};
    engine::Vector3 endPosLower{0, 70, 0};
    float duration = 1;
    float speed = 1;
    float amount = 1;

    bool isLow = true;
    bool isActive = false;
    float animationTime = 0;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::Node& Label() const;
    void StartRunning(engine::Sequence sequence);
    engine::Sequence Travel(engine::Vector3 from, engine::Vector3 to, float fromAlpha,
                            float toAlpha, shell::LerpEasing easing, bool hideAtEnd);
    engine::Sequence ShakeRoutine();

    engine::SequenceHandle running;
    engine::SequenceHandle shaking;
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
