#pragma once

#include <string_view>

namespace paigow::engine {
class Node;
class Scene;
class SceneManager;
}  // namespace paigow::engine

namespace paigow::lobby {

// "Lobby": the game's name, the balance, the two tables to choose from and
// the options button, with the lobby's dialogs on a popup canvas over it.
class LobbySceneBuilder {
public:
    static constexpr std::string_view RegularTableButton = "RegularTableButton";
    static constexpr std::string_view FaceUpTableButton = "FaceUpTableButton";
    static constexpr std::string_view OptionsButton = "OptionsButton";
    static constexpr std::string_view BalanceText = "LobbyBalance";
    // The canvas the lobby's dialogs are built on, over the lobby's screen.
    static constexpr std::string_view PopupCanvas = "LobbyPopups";
    static constexpr int PopupSortOrder = 100;

    static void Register(engine::SceneManager& scenes);
    static void Build(engine::Scene& scene);
};

}  // namespace paigow::lobby
