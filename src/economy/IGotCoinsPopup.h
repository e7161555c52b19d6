#pragma once

#include "engine/Event.h"

namespace paigow::economy {

// The confirmation of chips just received, as others need to know of it.
// Reached as context.Find<economy::IGotCoinsPopup>(); with none in the
// context it is never shown.
class IGotCoinsPopup {
public:
    virtual ~IGotCoinsPopup() = default;
    // Confirms coins the caller has already credited.
    virtual void Show(double coins) = 0;
    virtual bool IsShown() const = 0;

    // Raised every time the dialog closes, once it has gone from the screen.
    // Screens that paid chips wait for it before they show what comes next.
    engine::Event<> OnGotCoinsClosed;
};

}  // namespace paigow::economy
