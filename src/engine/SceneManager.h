#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"

namespace paigow::engine {

class Clock;
class Context;
class Log;
class Node;
class NodeLifecycle;
class Scene;

// How far one asked-for load or unload has come. Held by the code that asked
// for it and checked frame by frame.
class SceneOperation {
public:
    // The request has been dealt with, well or not.
    bool IsDone() const { return done; }
    // It could not be met: no such scene registered, or none loaded to unload.
    bool Failed() const { return failed; }

private:
    friend class SceneManager;
    bool done = false;
    bool failed = false;
};

// The screens of the game. Scenes are made by registered builder functions;
// loading and unloading are asked for at any time and done at the start of a
// later frame (in its platform-events phase), never in the frame that asked.
//
// A single load unloads every other loaded scene, then builds the new one,
// wakes its behaviours (Awake, OnEnable), makes it the active scene and
// raises OnActiveSceneChanged, then calls the request's callback and
// OnSceneLoaded. Its behaviours start in the same frame. An additive load
// keeps what is loaded; the first scene loaded becomes active.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static constexpr std::string_view kPersistentSceneName = "DontDestroyOnLoad";

    SceneManager(Context& context, NodeLifecycle& lifecycle, const Clock& clock, const Log& log);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void RegisterScene(std::string name, Builder builder);
    bool IsRegistered(std::string_view name) const;

    // Each returns false (and logs an error) when the request cannot be met:
    // no such scene registered, or no such scene loaded to unload.
    bool LoadScene(std::string_view name, std::function<void(Scene&)> onLoaded = {});
    bool LoadSceneAdditive(std::string_view name, std::function<void(Scene&)> onLoaded = {});
    bool UnloadScene(std::string_view name, std::function<void()> onUnloaded = {});
    // The same requests with a handle that tells when each has been done. A
    // request that cannot be met is logged and its handle is done and failed
    // at once; an unload of a scene already gone is done without failing.
    std::shared_ptr<const SceneOperation> LoadSceneAsync(std::string_view name,
                                                         bool additive = false);
    std::shared_ptr<const SceneOperation> UnloadSceneAsync(std::string_view name);
    std::size_t PendingOperationCount() const { return pending.size(); }

    Scene* ActiveScene() const { return active; }
    std::string ActiveSceneName() const;
    // Returns false when no loaded scene has that name.
    bool SetActiveScene(std::string_view name);
    // A loaded scene (not the persistent one) by name.
    Scene* GetScene(std::string_view name) const;
    std::vector<Scene*> LoadedScenes() const;
    bool IsLoaded(std::string_view name) const { return GetScene(name) != nullptr; }

    // Moves the node (as a root, keeping its place on screen) among the
    // persistent nodes, which survive every scene change.
    void DontDestroyOnLoad(Node& node);
    Scene& PersistentScene() const { return *persistent; }

    // Roots of the loaded scenes, then the persistent ones, stably sorted by
    // their sort order: the order the screen is drawn and hit-tested in.
    std::vector<Node*> RootsInDrawOrder() const;
    // A node by path ("Canvas/Panel/DealButton" from a root) or by name,
    // searched in every loaded scene and among the persistent nodes; an
    // active node is preferred over an inactive one of the same name.
    Node* Find(std::string_view nameOrPath) const;

    // Old and new active scene names ("" for none).
    Event<std::string, std::string> OnActiveSceneChanged;
    Event<Scene&> OnSceneLoaded;
    Event<std::string> OnSceneUnloaded;

    // The frame loop's part: completes the requests made before this frame.
    void ProcessPendingOperations();
    // Unloads everything, the persistent nodes too (when the app shuts down).
    void UnloadAll();

private:
    enum class OperationKind { Single, Additive, Unload };
    struct Operation {
        OperationKind kind;
        std::string name;
        std::function<void(Scene&)> onLoaded;
        std::function<void()> onUnloaded;
        std::uint64_t requestedInFrame;
        std::shared_ptr<SceneOperation> handle = nullptr;
    };

    static std::shared_ptr<const SceneOperation> Finished(bool failed);

    void Load(const Operation& op);
    void Unload(const Operation& op);
    void DestroyScene(Scene& scene);
    void ChangeActive(Scene* scene);
    std::unique_ptr<Scene> MakeScene(std::string name, bool isPersistent);

    Context& context;
    NodeLifecycle& lifecycle;
    const Clock& clock;
    const Log& log;
    std::map<std::string, Builder, std::less<>> builders;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::vector<Operation> pending;
};

}  // namespace paigow::engine
