/*
 * Start clears the once-per-visit flag and checks at once; the subscription made by Watch repeats
 * the check.
 */
#include "economy/freebonus/FreeBonusCheckup.h"

#include "economy/freebonus/CollectFreeCoinsPopup.h"
#include "economy/freebonus/FreeBonus.h"
#include "engine/Context.h"

namespace paigow::economy {

void FreeBonusCheckup::Watch(engine::Event<>& payoutHandled) {
    payouts = engine::ScopedSubscription(payoutHandled, [this] { CheckBonus(); });
}

void FreeBonusCheckup::Start() {
    hasSeenPopup = false;
    CheckBonus();
}

void FreeBonusCheckup::CheckBonus() {
    if (hasSeenPopup || collectPopup == nullptr || !FreeBonus(context()).IsClaimable()) return;
    // Set only when the invitation is really shown, so a check made too early leaves later payouts
    // free to try again.
    hasSeenPopup = true;
    collectPopup->Show();
}

}  // namespace paigow::economy
