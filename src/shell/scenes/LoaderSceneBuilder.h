#pragma once

namespace paigow::engine {
class Node;
class Scene;
class SceneManager;
}  // namespace paigow::engine

namespace paigow::shell {

// "LoaderScene": the loading screen laid over the current scene while lobby
// and table are swapped, a full-screen cover with the game's logo.
class LoaderSceneBuilder {
public:
    // Over every scene's screens, under the save's dialogues.
    static constexpr int SortOrder = 150;

    static void Register(engine::SceneManager& scenes);
    static void Build(engine::Scene& scene);
};

}  // namespace paigow::shell
