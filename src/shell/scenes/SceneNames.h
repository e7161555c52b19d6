#pragma once

#include <string_view>

namespace paigow::shell {

// The game's screens, each a scene, by the names they are registered under.
struct SceneNames {
    // The first scene of the game (build index 0): the splash that logs in.
    static constexpr std::string_view Startscene = "Startscene";
    static constexpr std::string_view Lobby = "Lobby";
    static constexpr std::string_view Game = "Game";
    // Laid over the current scene while lobby and table are swapped.
    static constexpr std::string_view LoaderScene = "LoaderScene";
    // A placeholder the start-up cover pays no attention to.
    static constexpr std::string_view EmptyLoadingScene = "Empty Loading Scene";
};

}  // namespace paigow::shell
