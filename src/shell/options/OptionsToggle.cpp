/*
 * Builds one switch row out of nodes and keeps its flag, picture and state text in step. A tap
 * runs Flip, which changes the state through SetIsOnWithoutNotify and then raises OnValueChanged.
 * Code that fills the screen calls the setter directly, so no listener hears of it.
 */
#include "shell/options/OptionsToggle.h"

#include <string>

#include "engine/Node.h"
#include "shell/PopupFrame.h"

namespace paigow::shell {

namespace {

constexpr float RowHeight = 70;
constexpr float SwitchWidth = 140;
constexpr float SwitchHeight = 70;
constexpr float StateWidth = 110;
constexpr float Margin = 30;

}  // namespace

OptionsToggle& OptionsToggle::Build(engine::Node& parent, std::string_view name,
                                    std::string_view label, float x, float y, float width) {
    const std::string base(name);
    engine::Node& row = PopupFrame::AddNode(parent, base + "Row", x, y, width, RowHeight);
    // The label takes what the switch, the state text and three margins leave: at width 1000 that
    // is 1000 - 140 - 110 - 90 = 660. A width of 340 or less leaves it no room.
    const float labelWidth = width - SwitchWidth - StateWidth - 3 * Margin;
    engine::Node& text = PopupFrame::AddNode(
        row, base + "Label", -width / 2 + Margin + labelWidth / 2, 0, labelWidth, RowHeight - 26);
    text.SetText(std::string(label));
    text.SetTextAlignment(engine::Node::TextAlignment::Left);

    engine::Node& button = PopupFrame::AddNode(row, base, width / 2 - Margin - SwitchWidth / 2, 0,
                                               SwitchWidth, SwitchHeight);
    button.SetInteractable(true);
    // The state reads beside the switch, not on it, so the knob stays clear.
    engine::Node& stateText =
        PopupFrame::AddNode(button, base + "State", -(SwitchWidth + StateWidth) / 2 - 10, 0,
                            StateWidth, RowHeight - 30);
    stateText.SetTextAlignment(engine::Node::TextAlignment::Right);

    auto& toggle = button.AddBehaviour<OptionsToggle>();
    toggle.row = &row;
    toggle.state = &stateText;
    // Comes after the state pointer is set, because the setter writes the text through it.
    toggle.SetIsOnWithoutNotify(false);
    button.OnClick().Subscribe([&toggle] { toggle.Flip(); });
    return toggle;
}

void OptionsToggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    node().SetImage(std::string(on ? OnPicture : OffPicture));
    state->SetText(on ? "<b><color=#5BE37D>" + std::string(OnText) + "</color></b>"
                      : "<b><color=#A8B0B8>" + std::string(OffText) + "</color></b>");
}

void OptionsToggle::Flip() {
    // The state changes before the event is raised, so a listener that asks IsOn already gets the
    // new value.
    SetIsOnWithoutNotify(!isOn);
    OnValueChanged.Raise(isOn);
}

}  // namespace paigow::shell
