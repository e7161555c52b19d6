#include "engine/NodeLifecycle.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Node.h"

namespace paigow::engine {

namespace {
// Runs body over the behaviours present when the phase began; behaviours
// added meanwhile wait for the next frame, removed ones read as null.
template <typename Body>
void ForEachPresent(std::vector<Behaviour*>& list, Body body) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Behaviour* b = list[i]) body(*b);
    }
}
// Marks a phase as running for as long as it lasts, exceptions included, so
// the registry is never compacted under a loop.
class PhaseScope {
public:
    explicit PhaseScope(int& depth) : counter(depth) { ++counter; }
    ~PhaseScope() { --counter; }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    int& counter;
};
}  // namespace

void NodeLifecycle::Register(Behaviour& behaviour) {
    behaviour.registryIndex = behaviours.size();
    behaviour.registered = true;
    behaviours.push_back(&behaviour);
    ++liveCount;
}

void NodeLifecycle::Unregister(Behaviour& behaviour) {
    if (!behaviour.registered) return;
    behaviours[behaviour.registryIndex] = nullptr;
    behaviour.registered = false;
    --liveCount;
    ++holes;
    std::erase(held, &behaviour);
    if (phaseDepth == 0 && holes > 64 && holes * 4 > behaviours.size()) Compact();
}

void NodeLifecycle::Compact() {
    std::erase(behaviours, nullptr);
    for (std::size_t i = 0; i < behaviours.size(); ++i) behaviours[i]->registryIndex = i;
    holes = 0;
}

void NodeLifecycle::EndBuild() {
    if (--buildDepth > 0) return;
    std::vector<Behaviour*> waking;
    waking.swap(held);
    for (Behaviour* b : waking) b->holdActivation = false;
    for (std::size_t i = 0; i < waking.size(); ++i) {
        // A behaviour woken earlier in this loop may have destroyed nothing
        // (destroys wait for the frame's end), so every pointer is still live.
        waking[i]->Sync();
    }
}

void NodeLifecycle::RunStarts() {
    const PhaseScope phase(phaseDepth);
    // Behaviours enabled by a Start start in this same phase.
    std::size_t scanned = 0;
    while (scanned < behaviours.size()) {
        const std::size_t end = behaviours.size();
        for (std::size_t i = scanned; i < end; ++i) {
            Behaviour* b = behaviours[i];
            if (b != nullptr && b->enabledState && !b->started) {
                b->started = true;
                b->Start();
            }
        }
        // Behaviours added before the scanned range that are still waiting
        // (enabled during a Start) are picked up on the next frame.
        scanned = end;
    }
}

void NodeLifecycle::RunUpdates() {
    const PhaseScope phase(phaseDepth);
    ForEachPresent(behaviours, [](Behaviour& b) {
        if (b.enabledState && b.started) b.Update();
    });
}

void NodeLifecycle::RunSequences() {
    const PhaseScope phase(phaseDepth);
    ForEachPresent(behaviours, [](Behaviour& b) {
        if (b.enabledState && b.runner) b.StepSequences();
    });
}

void NodeLifecycle::RunLateUpdates() {
    const PhaseScope phase(phaseDepth);
    ForEachPresent(behaviours, [](Behaviour& b) {
        if (b.enabledState && b.started) b.LateUpdate();
    });
}

void NodeLifecycle::QueueDestroy(Node& node) {
    destroyQueue.push_back(node.Ref());
}

void NodeLifecycle::FlushDestroys() {
    while (!destroyQueue.empty()) {
        std::vector<NodeRef> batch;
        batch.swap(destroyQueue);
        for (const NodeRef& ref : batch) {
            if (Node* node = ref.Get(); node != nullptr && !node->tearingDown) DestroyNow(*node);
        }
    }
    if (phaseDepth == 0 && holes > 0) Compact();
}

void NodeLifecycle::DestroyNow(Node& node) {
    std::vector<Node*> subtree;
    node.CollectSubtree(subtree);
    for (Node* n : subtree) {
        n->tearingDown = true;
        n->activeInHierarchy = false;
    }
    for (Node* n : subtree) {
        for (std::size_t i = 0; i < n->behaviours.size(); ++i) n->behaviours[i]->Disable();
    }
    for (Node* n : subtree) {
        for (std::size_t i = 0; i < n->behaviours.size(); ++i) {
            Behaviour& b = *n->behaviours[i];
            if (b.destroyed) continue;
            b.destroyed = true;
            if (b.awoken) b.OnDestroy();
        }
    }
    if (node.IsSceneRoot()) {
        // The scene owns its root; free what hangs below it.
        node.children.clear();
    } else {
        std::unique_ptr<Node> owned = node.DetachFromParent();
    }
}

}  // namespace paigow::engine
