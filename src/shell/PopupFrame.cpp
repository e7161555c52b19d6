/*
 * Creates the node tree a dialog stands on and the small parts placed in it. Both Build overloads
 * make an inactive root with a fader and a panel, one of them adding a title line. Everything goes
 * through AddNode, which fixes name, place and size; coordinates are measured from the parent's
 * middle, with y growing upwards.
 */
#include "shell/PopupFrame.h"

#include <string>

#include "engine/Color.h"
#include "engine/Node.h"

namespace paigow::shell {

namespace {

// The fader reaches past the canvas to dim the felt of a window of any shape.
constexpr float FaderReach = 4;
constexpr engine::Color FaderColor = {0, 0, 0, 0.6f};
constexpr engine::Color PanelColor = {12.0f / 255, 60.0f / 255, 36.0f / 255, 1};

}  // namespace

PopupFrame PopupFrame::Build(engine::Node& popupCanvas, std::string_view name, float width,
                             float height, std::string_view titleName, std::string_view title) {
    const PopupFrame frame = Build(popupCanvas, name, width, height);
    // For a panel 1240 wide and 720 high the title sits at y 300 and is 1120 wide, 60 clear of
    // each side.
    AddNode(frame.content, titleName, 0, height / 2 - 60, width - 120, 64)
        .SetText("<color=#FFD633>" + std::string(title) + "</color>");
    return frame;
}

PopupFrame PopupFrame::Build(engine::Node& popupCanvas, std::string_view name, float width,
                             float height) {
    engine::Node& dialog = AddNode(popupCanvas, name, 0, 0, CanvasWidth, CanvasHeight);
    // Switched off before anything is attached, so that behaviours added to the root do not wake
    // until the dialog is shown.
    dialog.SetActive(false);
    engine::Node& fader =
        AddNode(dialog, "Fader", 0, 0, FaderReach * CanvasWidth, FaderReach * CanvasHeight);
    fader.SetImage("white");
    fader.SetColor(FaderColor);
    fader.SetInteractable(true);
    engine::Node& content = AddNode(dialog, "ContentHolder", 0, 0, width, height);
    content.SetImage("panel");
    content.SetColor(PanelColor);
    // The frame holds references only: the nodes stay in the canvas's tree after the caller's
    // PopupFrame has gone.
    return {dialog, fader, content};
}

engine::Node& PopupFrame::AddNode(engine::Node& parent, std::string_view name, float x, float y,
                                  float width, float height) {
    engine::Node& node = parent.AddChild(std::string(name));
    node.SetLocalPosition({x, y, 0});
    node.SetSize(width, height);
    return node;
}

engine::Node& PopupFrame::AddButton(engine::Node& parent, std::string_view name, float x, float y,
                                    float width, float height, std::string_view label) {
    engine::Node& button = AddNode(parent, name, x, y, width, height);
    button.SetImage("button");
    button.SetInteractable(true);
    // The label is 20 units narrower and 24 lower than the button: a 260 x 84 button gets a 240 x
    // 60 label.
    AddNode(button, std::string(name) + "Label", 0, 0, width - 20, height - 24)
        .SetText("<b>" + std::string(label) + "</b>");
    return button;
}

engine::Node& PopupFrame::AddCloseButton(engine::Node& parent, std::string_view name, float x,
                                         float y, float size) {
    engine::Node& close = AddButton(parent, name, x, y, size, size, "X");
    close.SetImage("button_close");
    return close;
}

}  // namespace paigow::shell
