#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::engine {
class Node;
}

namespace paigow::shell {

// One on/off switch of the options screen: a row with the setting's name on
// the left and, on the right, the switch with "ON" or "OFF" beside it, so the
// player reads the state at a glance. A tap flips it and reports the new state.
class OptionsToggle final : public engine::Behaviour {
public:
    static constexpr std::string_view OnText = "ON";
    static constexpr std::string_view OffText = "OFF";
    static constexpr std::string_view OnPicture = "toggle_on";
    static constexpr std::string_view OffPicture = "toggle_off";

    // The row "<name>Row" centred at (x, y) in parent, width wide, holding the
    // label "<name>Label" and the tappable switch "<name>" with its state text
    // "<name>State".
    static OptionsToggle& Build(engine::Node& parent, std::string_view name, std::string_view label,
                                float x, float y, float width);

    bool IsOn() const { return isOn; }
    // Shows the state without telling anyone: how the screen is filled from
    // the stored settings.
    void SetIsOnWithoutNotify(bool on);
    // The whole row: hide it, or dim it.
    engine::Node& Row() const { return *row; }

    // After a tap, with the new state.
    engine::Event<bool> OnValueChanged;

private:
    void Flip();

    engine::Node* row = nullptr;
    engine::Node* state = nullptr;
    bool isOn = false;
};

}  // namespace paigow::shell
