#pragma once

#include "table/paytables/PressAndHoldPopupButton.h"

namespace paigow::table {

// The table's rules button: the rules of the table being played show while
// the player holds it.
class RuleTablePopup : public PressAndHoldPopupButton {
public:
    void ShowPopup() override;
};

}  // namespace paigow::table
