#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::economy {

// Credits, one after another, the deliveries no screen credited: a purchase
// finished after its screen closed, one approved later, one the last run
// left behind. Each gets its sound, its analytics event and its own
// confirmation; the next waits until that confirmation is closed. One lives
// for the whole run (a second one destroys itself); it checks when it
// starts, when the app gains focus or resumes, and when a delivery is queued.
class PendingPurchaseCheck final : public engine::Behaviour {
public:
    static constexpr std::string_view CheckLog = "Purchase: CheckForPendingPurchase";

    struct Shared {
        PendingPurchaseCheck* instance = nullptr;
        // Raised for every credit with its chips, for a confirmation that is
        // not the shared got-coins dialog.
        engine::Event<double> OnPendingPurchaseCredited;
    };

    void CheckForPendingPurchase();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::SubscriptionSet subscriptions;
    // A confirmation is on screen; the next credit waits for it to close.
    bool waitingForConfirmation = false;
};

}  // namespace paigow::economy
