#pragma once

namespace paigow::shell {

// What the rest of the game asks of the dialogs as a whole.
// Reached as context.Find<shell::IStandardPopup>(); with none in the context
// no dialog is open.
class IStandardPopup {
public:
    virtual ~IStandardPopup() = default;
    virtual bool AnyPopupOpen() const = 0;
};

}  // namespace paigow::shell
