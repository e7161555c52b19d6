/*
 * Adds a text child sized from its button, so the button needs its final size before Add is
 * called.
 */
#include "table/controls/ButtonLabel.h"

#include <algorithm>

#include "engine/Node.h"

namespace paigow::table {

engine::Node& ButtonLabel::Add(engine::Node& button, std::string text) {
    const engine::Vector2 size = button.Size();
    engine::Node& label = button.AddChild(std::string(NodeName));
    // A 200 by 100 button gives 200 - 2 * 22 = 156 wide and 80 high; a very narrow one stops at 0.
    label.SetSize(std::max(0.0f, size.x - 2 * SideMarginShare * size.y), size.y * HeightShare);
    label.SetText(std::move(text));
    return label;
}

}  // namespace paigow::table
