#pragma once

#include <string_view>

namespace paigow::engine {
class Node;
}

namespace paigow::shell {

// What every dialog of the game stands on: a hidden root the size of the
// popup canvas, a fader that dims the screen and takes every tap meant for
// what lies behind, and a panel with the dialog's title at its top.
class PopupFrame {
public:
    // The popup canvas's size, in its own units.
    static constexpr float CanvasWidth = 1950;
    static constexpr float CanvasHeight = 900;

    engine::Node& dialog;
    engine::Node& fader;
    engine::Node& content;

    // The dialog's panel is width x height, in the middle of the canvas.
    static PopupFrame Build(engine::Node& popupCanvas, std::string_view name, float width,
                            float height);
    // The same with a title at the panel's top: the words, in the game's yellow.
    static PopupFrame Build(engine::Node& popupCanvas, std::string_view name, float width,
                            float height, std::string_view titleName, std::string_view title);

    static engine::Node& AddNode(engine::Node& parent, std::string_view name, float x, float y,
                                 float width, float height);
    // A tappable button with a bold label below it named name + "Label".
    static engine::Node& AddButton(engine::Node& parent, std::string_view name, float x, float y,
                                   float width, float height, std::string_view label);
    // The red square button with an X that closes a dialog.
    static engine::Node& AddCloseButton(engine::Node& parent, std::string_view name, float x,
                                        float y, float size);
};

}  // namespace paigow::shell
