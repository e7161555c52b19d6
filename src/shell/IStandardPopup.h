#pragma once

namespace paigow::shell {

// What the rest of the game asks of the dialogs as a whole.
// Reached as context.Find<shell::IStandardPopup>(); with none in the context
// no dialog is open.
class IStandardPopup {
public:
    virtual ~IStandardPopup() = default;
    virtual bool AnyPopupOpen() const = 0;
    // A dialog closed on this frame's back key. Code that answers the back key
    // late in the frame checks it too: by then the dialog may be gone from the
    // open list, and the same press must not also leave the screen.
    virtual bool BackKeyTakenThisFrame() const { return false; }
};

}  // namespace paigow::shell
