/*
 * Takes haptic requests without sending a pulse, and keeps track of the one live controller. The
 * static triggers all end in TriggerFeedback and work without a controller. Awake and OnDestroy
 * maintain the pointer in the shared state.
 */
#include "shell/HapticFeedbackController.h"

#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "save/GlobalsAccessor.h"

namespace paigow::shell {

namespace {

bool HapticFeedbackOn(engine::Context& context) {
    return context.Service<save::GlobalsAccessor>().HapticFeedbackOn();
}

}  // namespace

bool HapticFeedbackController::WantsFeedback(engine::Context& context) {
    // Read before the support test, which would otherwise short-circuit and leave the switch
    // unread.
    const bool switchedOn = HapticFeedbackOn(context);
    return IsSupported() && switchedOn;
}

void HapticFeedbackController::TriggerFeedback(engine::Context& context, iOSFeedbackType) {
    // No device pulse exists on this platform to send the type to.
    (void)WantsFeedback(context);
}

void HapticFeedbackController::TriggerFeedbackAfterDelay(engine::Context& context,
                                                         iOSFeedbackType type, float) {
    // The delay is not used: the call goes through at once.
    TriggerFeedback(context, type);
}

void HapticFeedbackController::TriggerFeedbackMultipleTimes(engine::Context& context,
                                                            iOSFeedbackType type, int loopTimes,
                                                            float) {
    // Runs in one go without pauses; a count of zero or less triggers nothing.
    for (int i = 0; i < loopTimes; ++i) TriggerFeedback(context, type);
}

void HapticFeedbackController::Awake() {
    auto& shared = context().Shared<HapticFeedbackController>();
    if (shared.instance != nullptr && shared.instance != this) {
        node().Destroy();
        return;
    }
    shared.instance = this;
    if (auto* scenes = context().Find<engine::SceneManager>()) scenes->DontDestroyOnLoad(node());
}

void HapticFeedbackController::OnDestroy() {
    auto& shared = context().Shared<HapticFeedbackController>();
    // A duplicate destroyed by Awake also gets here, and must not clear the survivor's entry.
    if (shared.instance == this) shared.instance = nullptr;
}

}  // namespace paigow::shell
