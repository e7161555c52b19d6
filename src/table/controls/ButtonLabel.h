#pragma once

#include <string>
#include <string_view>

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The words on a button, kept clear of its rounded rim: a child "Label" the
// size of the button less a margin on each side. The label takes no taps, so
// they reach the button beneath.
class ButtonLabel {
public:
    static constexpr std::string_view NodeName = "Label";
    // The margin at either end, as a share of the button's height (its
    // corners are about that round); the words' height, as a share of it.
    static constexpr float SideMarginShare = 0.22f;
    static constexpr float HeightShare = 0.8f;

    static engine::Node& Add(engine::Node& button, std::string text);
};

}  // namespace paigow::table
