/*
 * Turns changes of the enabled flag and of the node's activity into lifecycle callbacks, and runs
 * the behaviour's sequences. SetEnabled only records the flag and leaves the decision to Sync,
 * which checks enabledState and awoken so that a repeated call delivers nothing twice. Sequences
 * go to a runner made on first use.
 */
#include "engine/Behaviour.h"

#include <stdexcept>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NodeLifecycle.h"

namespace paigow::engine {

Behaviour::~Behaviour() {
    if (lifecycle != nullptr) lifecycle->Unregister(*this);
}

App& Behaviour::app() const {
    App* running = ctx->Find<App>();
    if (running == nullptr) throw std::logic_error("no app in this context");
    return *running;
}

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    Sync();
}

void Behaviour::Sync() {
    if (destroyed || holdActivation || owner == nullptr) return;
    if (!owner->ActiveInHierarchy()) {
        Disable();
        return;
    }
    if (!awoken) {
        // Set before the call because Awake may re-enter Sync. If Awake calls SetEnabled(false),
        // the nested Sync finds enabledState false and does nothing, and neither OnEnable nor
        // OnDisable follows.
        awoken = true;
        Awake();
        // Awake may have switched the behaviour or its node off.
        if (destroyed || !owner->ActiveInHierarchy()) return;
    }
    if (enabled && !enabledState) {
        enabledState = true;
        OnEnable();
    } else if (!enabled) {
        Disable();
    }
}

void Behaviour::Disable() {
    if (!enabledState) return;
    // Cleared before OnDisable, so a nested Disable returns at once.
    enabledState = false;
    OnDisable();
    if (runner) runner->StopAll();
}

void Behaviour::StepSequences() {
    // Needs a runner, which StartSequence makes.
    runner->Step();
}

SequenceHandle Behaviour::StartSequence(Sequence sequence) {
    if (owner == nullptr) return {};
    if (destroyed || !enabled || !owner->ActiveInHierarchy()) {
        ctx->GetLog().Warning("Sequence couldn't be started because the node '" + owner->Name() +
                              "' is inactive or its behaviour is disabled");
        return {};
    }
    if (!runner) runner = std::make_unique<SequenceScheduler>(ctx->GetClock());
    return runner->Start(std::move(sequence));
}

bool Behaviour::StopSequence(SequenceHandle handle) {
    return runner && runner->Stop(handle);
}

void Behaviour::StopAllSequences() {
    if (runner) runner->StopAll();
}

bool Behaviour::IsSequenceRunning(SequenceHandle handle) const {
    return runner && runner->IsRunning(handle);
}

std::size_t Behaviour::RunningSequenceCount() const {
    return runner ? runner->RunningCount() : 0;
}

}  // namespace paigow::engine
