#pragma once

namespace paigow::economy {

// The dialog that tells the player the balance cannot cover the bet.
// Reached as context.Find<economy::INotEnoughCreditsPopup>(); with none in
// the context nothing is shown.
class INotEnoughCreditsPopup {
public:
    virtual ~INotEnoughCreditsPopup() = default;
    virtual void Show() = 0;
};

}  // namespace paigow::economy
