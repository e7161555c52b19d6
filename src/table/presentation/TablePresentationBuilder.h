#pragma once

#include <string_view>

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// Adds the table's presentation to its canvas: the dealer's figure with its
// speech bubble, the big-win overlay (over everything built before it), the
// "Place Your Bets" hint over the chip picker and the tutorial arrow.
class TablePresentationBuilder {
public:
    static constexpr std::string_view BubbleSprite = "dealer_bubble";
    static constexpr std::string_view FaderSprite = "bigwin_fader";
    static constexpr std::string_view HeaderSprite = "bigwin_header";
    static constexpr std::string_view FireworksSprite = "bigwin_fireworks";
    static constexpr std::string_view ArrowSprite = "tutorial_arrow";
    // A dark see-through panel that words are written on.
    static constexpr std::string_view ShadeSprite = "shade";
    static constexpr std::string_view HideHintText = "Tap to continue";

    static void Build(engine::Node& canvas);
};

}  // namespace paigow::table
