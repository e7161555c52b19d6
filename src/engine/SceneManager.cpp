/*
 * Queues requests to load and unload scenes and carries them out in a later frame, in the order
 * they were made. The request methods check the name and append to pending;
 * ProcessPendingOperations picks the entries from earlier frames and passes each to Load or
 * Unload, which change the scene list and the active pointer and raise the events. The persistent
 * scene is held apart from that list, so loads and unloads by name never touch it. Lookups and
 * draw order read both.
 */
#include "engine/SceneManager.h"

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NodeLifecycle.h"
#include "engine/Scene.h"

namespace paigow::engine {

namespace {
// Calls visit on node and every node below it, parents first, until it returns true.
template <typename Visit>
bool Walk(Node& node, Visit& visit) {
    if (visit(node)) return true;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (Walk(node.Child(i), visit)) return true;
    }
    return false;
}

// Picks the first active candidate, else the first one.
class Pick {
public:
    // Null is ignored, so the result of a failed path lookup can be offered as it is. Offered an
    // inactive node and then an active one, Best() gives the active one.
    void Offer(Node* node) {
        if (node == nullptr) return;
        if (first == nullptr) first = node;
        if (firstActive == nullptr && node->ActiveInHierarchy()) firstActive = node;
    }
    bool HasActive() const { return firstActive != nullptr; }
    Node* Best() const { return firstActive != nullptr ? firstActive : first; }

private:
    Node* first = nullptr;
    Node* firstActive = nullptr;
};
}  // namespace

SceneManager::SceneManager(Context& appContext, NodeLifecycle& nodeLifecycle,
                           const Clock& frameClock, const Log& appLog)
    : context(appContext), lifecycle(nodeLifecycle), clock(frameClock), log(appLog) {
    persistent = MakeScene(std::string(kPersistentSceneName), true);
}

SceneManager::~SceneManager() {
    UnloadAll();
}

std::unique_ptr<Scene> SceneManager::MakeScene(std::string name, bool isPersistent) {
    return std::make_unique<Scene>(Scene::Key{}, std::move(name), lifecycle, context, isPersistent);
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
    builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) const {
    return builders.find(name) != builders.end();
}

bool SceneManager::LoadScene(std::string_view name, std::function<void(Scene&)> onLoaded) {
    if (!IsRegistered(name)) {
        log.Error("Scene '" + std::string(name) +
                  "' couldn't be loaded because it is not registered");
        return false;
    }
    pending.push_back(
        {OperationKind::Single, std::string(name), std::move(onLoaded), {}, clock.FrameCount()});
    return true;
}

bool SceneManager::LoadSceneAdditive(std::string_view name, std::function<void(Scene&)> onLoaded) {
    if (!IsRegistered(name)) {
        log.Error("Scene '" + std::string(name) +
                  "' couldn't be loaded because it is not registered");
        return false;
    }
    pending.push_back(
        {OperationKind::Additive, std::string(name), std::move(onLoaded), {}, clock.FrameCount()});
    return true;
}

bool SceneManager::UnloadScene(std::string_view name, std::function<void()> onUnloaded) {
    // A load still in the queue counts too, so loading and then unloading a scene within one frame
    // is accepted; the queue order ensures that the load runs first.
    const bool loadPending = std::any_of(pending.begin(), pending.end(), [&](const Operation& op) {
        return op.kind != OperationKind::Unload && op.name == name;
    });
    if (!IsLoaded(name) && !loadPending) {
        log.Error("Scene '" + std::string(name) +
                  "' couldn't be unloaded because it is not loaded");
        return false;
    }
    pending.push_back(
        {OperationKind::Unload, std::string(name), {}, std::move(onUnloaded), clock.FrameCount()});
    return true;
}

std::shared_ptr<const SceneOperation> SceneManager::Finished(bool failed) {
    auto handle = std::make_shared<SceneOperation>();
    handle->done = true;
    handle->failed = failed;
    return handle;
}

std::shared_ptr<const SceneOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                                   bool additive) {
    // A refused request has queued nothing, so back() would not be its entry; it gets a handle
    // that is already finished.
    if (!(additive ? LoadSceneAdditive(name) : LoadScene(name))) return Finished(true);
    pending.back().handle = std::make_shared<SceneOperation>();
    return pending.back().handle;
}

std::shared_ptr<const SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    if (!UnloadScene(name)) return Finished(true);
    pending.back().handle = std::make_shared<SceneOperation>();
    return pending.back().handle;
}

void SceneManager::ProcessPendingOperations() {
    const std::uint64_t frame = clock.FrameCount();
    // Requests made in this frame (by a scene's own callbacks, say) wait for the next.
    std::vector<Operation> due;
    std::vector<Operation> later;
    // In frame 10 a request stamped 9 is due, while one stamped 10 stays queued. Both lists keep
    // the order of the requests.
    for (Operation& op : pending) {
        (op.requestedInFrame < frame ? due : later).push_back(std::move(op));
    }
    // Put back before any request runs, because callbacks and event handlers may append to
    // pending.
    pending = std::move(later);
    for (const Operation& op : due) {
        if (op.kind == OperationKind::Unload) {
            Unload(op);
        } else {
            Load(op);
        }
        // Set after the callbacks and events, so code running inside them still sees the handle as
        // not done.
        if (op.handle) op.handle->done = true;
    }
}

void SceneManager::Load(const Operation& op) {
    // Taken before the old scenes go, since the change event needs the name of the scene that was
    // active.
    const std::string previous = ActiveSceneName();
    if (op.kind == OperationKind::Single) {
        while (!scenes.empty()) {
            // Ownership leaves the list first, so a lookup by name during the teardown no longer
            // finds this scene.
            std::unique_ptr<Scene> old = std::move(scenes.front());
            scenes.erase(scenes.begin());
            if (old.get() == active) active = nullptr;
            // Copied because the event is raised after the scene object has been freed.
            const std::string oldName = old->Name();
            DestroyScene(*old);
            old.reset();
            OnSceneUnloaded.Raise(oldName);
        }
    }
    // Listed before its builder runs, so the builder can already find the scene by name.
    scenes.push_back(MakeScene(op.name, false));
    Scene& scene = *scenes.back();
    {
        NodeLifecycle::BuildScope build(lifecycle);
        // Names are checked when a load is requested and registrations are never removed, so at()
        // finds one. A builder replaced in the meantime is used in its newer form.
        builders.at(op.name)(scene);
    }
    // An additive load takes over just when nothing is active: with A active, adding B leaves A
    // active and raises no change event.
    if (op.kind == OperationKind::Single || active == nullptr) {
        active = &scene;
        OnActiveSceneChanged.Raise(previous, scene.Name());
    }
    if (op.onLoaded) op.onLoaded(scene);
    OnSceneLoaded.Raise(scene);
}

void SceneManager::Unload(const Operation& op) {
    // Takes the earliest loaded match when several scenes share the name. Finding none is
    // possible, as an earlier request in the queue may have removed it.
    auto it = std::find_if(scenes.begin(), scenes.end(),
                           [&](const std::unique_ptr<Scene>& s) { return s->Name() == op.name; });
    if (it == scenes.end()) {
        log.Warning("Scene '" + op.name + "' was already unloaded");
        return;
    }
    std::unique_ptr<Scene> scene = std::move(*it);
    scenes.erase(it);
    DestroyScene(*scene);
    // The oldest remaining scene takes over: with A, B and C loaded and B active, unloading B
    // makes A active. If none is left, the new name in the event is empty.
    if (scene.get() == active) {
        active = scenes.empty() ? nullptr : scenes.front().get();
        OnActiveSceneChanged.Raise(op.name, ActiveSceneName());
    }
    // Freed before the callback and the event, so both run with the scene gone.
    scene.reset();
    if (op.onUnloaded) op.onUnloaded();
    OnSceneUnloaded.Raise(op.name);
}

// Starts from the hidden node above the roots, so one call covers the whole tree. The caller still
// owns the Scene and frees it afterwards.
void SceneManager::DestroyScene(Scene& scene) {
    lifecycle.DestroyNow(scene.RootNode());
}

std::string SceneManager::ActiveSceneName() const {
    return active != nullptr ? active->Name() : std::string();
}

// Choosing the scene that is already active succeeds without raising the event. The persistent
// scene cannot be chosen, since GetScene does not search it.
bool SceneManager::SetActiveScene(std::string_view name) {
    Scene* scene = GetScene(name);
    if (scene == nullptr) return false;
    if (scene != active) {
        const std::string previous = ActiveSceneName();
        active = scene;
        OnActiveSceneChanged.Raise(previous, scene->Name());
    }
    return true;
}

Scene* SceneManager::GetScene(std::string_view name) const {
    for (const auto& scene : scenes) {
        if (scene->Name() == name) return scene.get();
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> loaded;
    for (const auto& scene : scenes) loaded.push_back(scene.get());
    return loaded;
}

void SceneManager::DontDestroyOnLoad(Node& node) {
    // A persistent root is already in place; a persistent node below another one is still lifted
    // out to become a root.
    if (node.GetScene().IsPersistent() && node.Parent() == nullptr) return;
    node.Reparent(persistent->RootNode(), true);
}

std::vector<Node*> SceneManager::RootsInDrawOrder() const {
    std::vector<Node*> roots;
    for (const auto& scene : scenes) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) roots.push_back(&scene->Root(i));
    }
    for (std::size_t i = 0; i < persistent->RootCount(); ++i) {
        roots.push_back(&persistent->Root(i));
    }
    // Stability keeps the gathering order for ties: scene roots A and B with orders 0 and 5 and a
    // persistent root P with 0 come out as A, P, B.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Node* a, const Node* b) { return a->SortOrder() < b->SortOrder(); });
    return roots;
}

Node* SceneManager::Find(std::string_view nameOrPath) const {
    // "Canvas/Panel/DealButton" splits into head "Canvas" and rest "Panel/DealButton". Without a
    // slash the whole text is the head, and an empty rest resolves to the matched node itself.
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view head = nameOrPath.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    auto resolve = [&](Node* start) { return rest.empty() ? start : start->Find(rest); };
    const std::vector<Node*> roots = RootsInDrawOrder();

    // A path names a root first; failing that, the head may be any node.
    Pick fromRoots;
    for (Node* root : roots) {
        if (root->Name() == head) fromRoots.Offer(resolve(root));
    }
    // An active match from a root wins at once and saves walking the trees.
    if (fromRoots.HasActive()) return fromRoots.Best();
    Pick anywhere;
    auto visit = [&](Node& n) {
        if (n.Name() == head) anywhere.Offer(resolve(&n));
        // Never stops the walk, because a later active match must be able to beat an earlier
        // inactive one.
        return false;
    };
    for (Node* root : roots) Walk(*root, visit);
    if (anywhere.HasActive()) return anywhere.Best();
    // With no active match at all, an inactive one from a root comes before one found deeper.
    return fromRoots.Best() != nullptr ? fromRoots.Best() : anywhere.Best();
}

// Drops queued requests without running their callbacks, then destroys scenes from newest to
// oldest and the persistent one last, raising none of this class's events. A second call finds
// nothing to do, which matters because the destructor calls it too.
void SceneManager::UnloadAll() {
    pending.clear();
    while (!scenes.empty()) {
        std::unique_ptr<Scene> scene = std::move(scenes.back());
        scenes.pop_back();
        DestroyScene(*scene);
    }
    active = nullptr;
    if (persistent) {
        DestroyScene(*persistent);
        persistent.reset();
    }
}

}  // namespace paigow::engine
