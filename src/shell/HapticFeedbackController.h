#pragma once

#include "engine/Behaviour.h"
#include "shell/iOSFeedbackType.h"

namespace paigow::engine {
class Context;
}

namespace paigow::shell {

// The front for haptic pulses. The desktop has no haptics, so every trigger
// only looks at the player's haptics switch and does nothing; the options
// screen hides that switch here. One controller lives for the whole run,
// kept across scene changes; a second one destroys itself.
class HapticFeedbackController : public engine::Behaviour {
public:
    struct Shared {
        HapticFeedbackController* instance = nullptr;
    };

    static constexpr bool IsSupported() { return false; }

    static void TriggerFeedback(engine::Context& context, iOSFeedbackType type);
    static void TriggerFeedbackAfterDelay(engine::Context& context, iOSFeedbackType type,
                                          float delay);
    static void TriggerFeedbackMultipleTimes(engine::Context& context, iOSFeedbackType type,
                                             int loopTimes, float delayBetweenTriggers);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Whether a pulse would be felt: supported here and switched on.
    static bool WantsFeedback(engine::Context& context);
};

}  // namespace paigow::shell
