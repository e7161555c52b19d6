#pragma once

#include "engine/Behaviour.h"

namespace paigow::shell {
class StandardPopup;
}

namespace paigow::table {

// Opens the dialog that explains the Fortune Bonus top prizes.
class JackpotInfoButton : public engine::Behaviour {
public:
    shell::StandardPopup* jackpotInfoPopup = nullptr;

    void OnButtonPressed();

protected:
    void OnPointerClick(const engine::PointerEvent&) override { OnButtonPressed(); }
};

}  // namespace paigow::table
