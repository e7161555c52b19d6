#pragma once

#include "engine/Behaviour.h"

namespace paigow::table {

class PaytablePopup;

// A table button that shows a large dialog only while the finger stays on it:
// after timeTillShowBigTable seconds of holding, ShowPopup; on release the
// dialog goes again. A quick tap shows nothing. Put it on an interactable node.
class PressAndHoldPopupButton : public engine::Behaviour {
public:
    static constexpr float DefaultTimeTillShowBigTable = 0.15f;

    // Seconds held so far.
    float counter = 0;
    float timeTillShowBigTable = DefaultTimeTillShowBigTable;
    bool popupShown = false;
    bool isPressed = false;
    PaytablePopup* paytablePopup = nullptr;

    virtual void ShowPopup() = 0;
    virtual void HidePopup();

protected:
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;
};

}  // namespace paigow::table
