#include "table/paytables/PressAndHoldPopupButton.h"

#include "engine/App.h"
#include "table/paytables/PaytablePopup.h"

namespace paigow::table {

void PressAndHoldPopupButton::HidePopup() {
    if (paytablePopup != nullptr) paytablePopup->HideTable();
}

void PressAndHoldPopupButton::OnPointerDown(const engine::PointerEvent&) {
    counter = 0;
    isPressed = true;
}

void PressAndHoldPopupButton::Update() {
    if (!isPressed || popupShown) return;
    counter += app().GetClock().DeltaTime();
    if (counter >= timeTillShowBigTable) {
        ShowPopup();
        popupShown = true;
    }
}

void PressAndHoldPopupButton::OnPointerUp(const engine::PointerEvent&) {
    isPressed = false;
    HidePopup();
    popupShown = false;
}

void PressAndHoldPopupButton::OnDisable() {
    // The release never reaches a button that has left the screen; the
    // dialog must not stay up with no finger holding it.
    if (!isPressed && !popupShown) return;
    isPressed = false;
    if (popupShown) HidePopup();
    popupShown = false;
}

}  // namespace paigow::table
