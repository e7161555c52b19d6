#pragma once

#include "engine/Behaviour.h"

namespace paigow::table {

class PaytablePopup;

// A rules button that opens the rules with a tap; the dialog stays until its
// close button or the back key.
class RulesTable : public engine::Behaviour {
public:
    PaytablePopup* ptPopup = nullptr;

    void Show();
    void CloseButtonPressed();
    void Hide();

protected:
    void OnPointerClick(const engine::PointerEvent&) override { Show(); }
};

}  // namespace paigow::table
