#pragma once

#include <optional>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SequenceScheduler.h"
#include "engine/Vector3.h"
#include "table/labels/TooltipType.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The hints over the player's hand: pick two cards for the low hand, and the
// warning that the pick is a foul. The hint shakes when a split is refused.
class TooltipHandler : public engine::Behaviour {
public:
    static constexpr float FadeTime = 0.3f;

    void ShowTooltip(TooltipType type);
    void HideInstant(TooltipType type);
    void ToggleFoulTooltip(bool state);
    void ShakeTooltip();

    // Set by the layout.
    engine::Node* foulLabel = nullptr;
    engine::Node* selectCardsLabel = nullptr;
    float shakeDuration = 0.75f;
    float shakeSpeed = 35;
    float shakeAmount = 3;

    std::optional<TooltipType> oldType;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Node* LabelOf(TooltipType type) const;
    engine::Vector3 RestOf(TooltipType type) const;
    // Stops the fade and the shake; a stopped shake puts its hint back in place.
    void StopRunning();
    engine::Sequence Shake(engine::Node& label, engine::Vector3 rest);

    engine::Vector3 foulRest;
    engine::Vector3 selectCardsRest;
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
