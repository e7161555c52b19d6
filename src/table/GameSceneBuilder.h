#pragma once

#include <string_view>

namespace paigow::engine {
class Node;
class Scene;
class SceneManager;
}  // namespace paigow::engine

namespace paigow::table {

class Hand;

// The table screen: the canvas with the deck, the two hands and their split
// places, the split and house-way buttons, the round controller and its
// registry, then the table's controls and its pay tables. The canvas is 1950 x 900 units,
// landscape, origin at its centre.
class GameSceneBuilder {
public:
    static constexpr std::string_view SceneName = "Game";
    static constexpr float CanvasWidth = 1950;
    static constexpr float CanvasHeight = 900;

    // Layout of the table.
    static constexpr float DealerRowY = 250;
    static constexpr float PlayerRowY = -150;
    static constexpr float SlotSpacing = 110;
    static constexpr float LowHandX = -480;
    static constexpr float HighHandX = -180;
    // How far a picked card rises, in canvas units.
    static constexpr float CardElevation = 25;

    static void Register(engine::SceneManager& scenes);
    static void Build(engine::Scene& scene);

    // The table's card template: the standard card, lifted by CardElevation.
    static void CardPrefab(engine::Node& cardObject);

private:
    static Hand& BuildHand(engine::Node& table, std::string_view name, bool isPlayer, float rowY);
    static void BuildButtons(engine::Node& table);
};

}  // namespace paigow::table
