#pragma once

#include <string_view>

namespace paigow::engine {
class SceneManager;
}

namespace paigow::frontend {

// What a window shows while the table's pictures are being painted: the
// game's name on the felt. It needs no picture, so it is up at once.
class StartSceneBuilder {
public:
    static constexpr std::string_view SceneName = "Start";
    static constexpr std::string_view Title = "PAI GOW POKER";
    static constexpr std::string_view Subtitle = "Shuffling the deck...";

    static void Register(engine::SceneManager& scenes);
};

}  // namespace paigow::frontend
