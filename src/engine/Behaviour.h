#pragma once

#include <any>
#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/Context.h"
#include "engine/Sequence.h"
#include "engine/SequenceScheduler.h"
#include "engine/Vector2.h"

namespace paigow::engine {

class App;
class Node;
class NodeLifecycle;

// What a pointer handler is told.
struct PointerEvent {
    Vector2 position;  // canvas units
    Node* target = nullptr;
    // How far the pointer moved since the event before, in canvas units;
    // zero for down, up and click.
    Vector2 delta;
};

// Game logic attached to a node. The engine calls the lifecycle methods;
// overrides never call a base.
//
// Lifecycle, in order:
// - Awake: once, when the behaviour is on a node that is active in the
//   hierarchy for the first time (at once when added to an active node, or
//   when its node or an ancestor is activated). Behaviours added while a
//   scene or a piece is being built wake after the build, in the order they
//   were added, so builders can set their fields first.
// - OnEnable: right after Awake, and whenever the behaviour becomes enabled
//   on an active node again (enabled flag set, or the node becoming active
//   in the hierarchy). A behaviour that is not enabled is still woken.
// - Start: once, in the Start phase of the next frame that finds the
//   behaviour enabled, before its first Update.
// - Update, then (after every behaviour's Update, the sequences and the
//   tweens) LateUpdate: every frame while enabled, once started.
// - OnDisable: when the enabled flag is cleared or the node leaves the active
//   hierarchy (and before OnDestroy). The behaviour's sequences stop right
//   after it.
// - OnDestroy: when its node is destroyed (at the end of the frame of
//   Destroy, or when its scene unloads), if it was ever woken.
// Activating or deactivating a subtree visits nodes parents first and each
// node's behaviours in the order they were added.
class Behaviour {
public:
    Behaviour() = default;
    virtual ~Behaviour();
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    Node& node() const { return *owner; }
    Context& context() const { return *ctx; }
    // The running app: its scenes, input, tweens and frame callbacks.
    App& app() const;
    template <typename T>
    typename T::Shared& shared() const {
        return ctx->Shared<T>();
    }

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled on a node active in the hierarchy, with OnEnable delivered.
    bool IsActiveAndEnabled() const { return enabledState; }

    // This behaviour's runner. A sequence can only start while the behaviour
    // is enabled on an active node (otherwise a warning is logged and the
    // empty handle returned); it stops when the behaviour is disabled or
    // destroyed. Stepped in the sequences phase of every frame.
    SequenceHandle StartSequence(Sequence sequence);
    bool StopSequence(SequenceHandle handle);
    void StopAllSequences();
    bool IsSequenceRunning(SequenceHandle handle) const;
    std::size_t RunningSequenceCount() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Pointer events on the topmost interactable node under the pointer.
    // Up goes to the node that took the down; a click follows when the
    // pointer is released over that same node.
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    // The pointer came onto or left this node (the topmost interactable one
    // under it), by a move or by a press somewhere new.
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    // The pointer moved while pressing this node or a node below it (target
    // is the pressed node; delta the move).
    virtual void OnDrag(const PointerEvent&) {}

    // A message sent to the node by name (Node::SendMessage).
    virtual void OnMessage(std::string_view /*method*/, const std::any& /*param*/) {}

private:
    friend class Node;
    friend class NodeLifecycle;
    friend class Input;

    // Brings the callbacks in line with enabled and the node's activity.
    void Sync();
    void Disable();
    void StepSequences();

    Node* owner = nullptr;
    Context* ctx = nullptr;
    NodeLifecycle* lifecycle = nullptr;
    std::unique_ptr<SequenceScheduler> runner;
    std::size_t registryIndex = 0;
    bool registered = false;
    bool enabled = true;
    bool enabledState = false;  // OnEnable delivered, OnDisable not yet
    bool awoken = false;
    bool started = false;
    bool destroyed = false;
    bool holdActivation = false;  // added during a build still in progress
};

}  // namespace paigow::engine
