/*
 * Keeps the node's text equal to the player's money while enabled, through a subscription that
 * OnDisable drops.
 */
#include "lobby/LobbyBalance.h"

#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "shell/CurrencyFormatter.h"

namespace paigow::lobby {

void LobbyBalance::OnEnable() {
    auto& globals = context().Service<save::GlobalsAccessor>();
    moneyChanged =
        engine::ScopedSubscription(globals.OnMoneyChanged, [this](double amount) { Show(amount); });
    // Draws the amount held now, so the text needn't wait for a change.
    Show(globals.Money());
}

void LobbyBalance::OnDisable() {
    moneyChanged.Reset();
}

void LobbyBalance::Show(double amount) {
    node().SetText("<sprite=0> " + shell::CurrencyFormatter::Format(amount, false));
}

}  // namespace paigow::lobby
