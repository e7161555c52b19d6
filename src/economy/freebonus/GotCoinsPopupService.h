#pragma once

#include "economy/IGotCoinsPopup.h"

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// The got-coins dialog as the rest of the game reaches it: present for the
// whole run, while the dialog itself exists only when shown. Its
// OnGotCoinsClosed is the dialog's class-wide event.
class GotCoinsPopupService final : public IGotCoinsPopup {
public:
    explicit GotCoinsPopupService(engine::Context& context);

    // Registers the dialog's resource and makes this service the context's
    // economy::IGotCoinsPopup.
    static GotCoinsPopupService& ProvideTo(engine::Context& context);

    void Show(double coins) override;
    bool IsShown() const override;

private:
    engine::Context& context;
};

}  // namespace paigow::economy
