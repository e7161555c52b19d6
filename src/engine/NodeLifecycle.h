#pragma once

#include <cstddef>
#include <vector>

#include "engine/NodeRef.h"

namespace paigow::engine {

class Behaviour;
class Log;
class Node;

// Keeps every live behaviour of one app in the order they were added and
// runs the per-frame phases over them. Also holds what waits for later: the
// behaviours of a build in progress and the nodes to destroy at the end of
// the frame.
class NodeLifecycle {
public:
    explicit NodeLifecycle(const Log* appLog = nullptr) : log(appLog) {}
    NodeLifecycle(const NodeLifecycle&) = delete;
    NodeLifecycle& operator=(const NodeLifecycle&) = delete;

    // While a build is open, new behaviours wait to be woken until it closes.
    class BuildScope {
    public:
        explicit BuildScope(NodeLifecycle& owner) : lifecycle(owner) { lifecycle.BeginBuild(); }
        ~BuildScope() { lifecycle.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        NodeLifecycle& lifecycle;
    };
    void BeginBuild() { ++buildDepth; }
    void EndBuild();
    bool IsBuilding() const { return buildDepth > 0; }

    // The frame phases.
    void RunStarts();
    void RunUpdates();
    void RunSequences();
    void RunLateUpdates();
    // Destroys the nodes queued by Node::Destroy, including those queued by
    // the OnDestroy of others.
    void FlushDestroys();

    std::size_t BehaviourCount() const { return liveCount; }
    const Log* GetLog() const { return log; }

private:
    friend class Behaviour;
    friend class Node;
    friend class SceneManager;

    void Register(Behaviour& behaviour);
    void Unregister(Behaviour& behaviour);
    void Hold(Behaviour& behaviour) { held.push_back(&behaviour); }
    void QueueDestroy(Node& node);
    // Tears the subtree down with its callbacks, then frees it.
    void DestroyNow(Node& node);
    void Compact();

    const Log* log;
    std::vector<Behaviour*> behaviours;  // null where one was removed
    std::vector<Behaviour*> held;
    std::vector<NodeRef> destroyQueue;
    std::size_t liveCount = 0;
    std::size_t holes = 0;
    int buildDepth = 0;
    int phaseDepth = 0;  // the registry is compacted only outside a phase
};

}  // namespace paigow::engine
