#pragma once

#include <functional>
#include <string_view>

namespace paigow::engine {
class Node;
class Scene;
class SceneManager;
}  // namespace paigow::engine

namespace paigow::lobby {

// "Lobby": the game's name, the balance, the two tables to choose from and
// the options button, with a popup canvas for the lobby's dialogs.
class LobbySceneBuilder {
public:
    static constexpr std::string_view RegularTableButton = "RegularTableButton";
    static constexpr std::string_view FaceUpTableButton = "FaceUpTableButton";
    static constexpr std::string_view OptionsButton = "OptionsButton";
    static constexpr std::string_view BalanceText = "LobbyBalance";
    // The canvas the lobby's dialogs are built on, over the lobby's screen.
    static constexpr std::string_view PopupCanvas = "LobbyPopups";
    static constexpr int PopupSortOrder = 100;

    // What the game adds to the lobby from outside: its dialogs, built on
    // the popup canvas when the lobby is built, and what the options button
    // does. Either may be empty.
    struct Extras {
        std::function<void(engine::Node& popupCanvas)> buildPopups;
        std::function<void()> onOptionsPressed;
    };

    static void Register(engine::SceneManager& scenes, Extras extras = {});
    static void Build(engine::Scene& scene, const Extras& extras);
};

}  // namespace paigow::lobby
