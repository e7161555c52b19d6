#pragma once

#include <string_view>

namespace paigow::engine {
class Scene;
class SceneManager;
}  // namespace paigow::engine

namespace paigow::shell {

// "Startscene", the first scene: the internet watch and the login handler,
// which stay for the whole run, the start-up behaviour, the loader canvas and
// the start-up cover, which shows the game's name while start-up works.
class StartsceneBuilder {
public:
    static constexpr std::string_view Title = "PAI GOW POKER";
    static constexpr std::string_view Subtitle = "Shuffling the deck...";
    // Over everything but the save's dialogues.
    static constexpr int CoverSortOrder = 190;

    static void Register(engine::SceneManager& scenes);
    static void Build(engine::Scene& scene);
};

}  // namespace paigow::shell
