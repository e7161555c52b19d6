/*
 * Colours the picker's chips by what the player can still stake. Money, bet and payout events all
 * lead to Refresh, which works from the stored state and ignores the amounts the events carry.
 */
#include "table/chips/AffordableChips.h"

#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/chips/ChipStackHolder.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

// With 100 in money and bets costing 30, 70 is left: a 50 chip stays white and a 100 chip is
// dimmed.
double AffordableChips::Available() const {
    return context().Service<save::GlobalsAccessor>().Money() -
           BetHandler(context()).CurrentDealCosts();
}

void AffordableChips::Start() {
    const auto refresh = [this](double) { Refresh(); };
    subscriptions.Add(context().Service<save::GlobalsAccessor>().OnMoneyChanged, refresh);
    auto& bets = shared<BetHandler>();
    subscriptions.Add(bets.OnPlayBetChanged, refresh);
    subscriptions.Add(bets.OnFortuneBonusBetChanged, refresh);
    subscriptions.Add(bets.OnAceHighBonusBetChanged, refresh);
    // Changes during a locked round are skipped by Refresh, so the end of the payout needs its own
    // pass to catch up.
    subscriptions.Add(shared<ChipSelectionLogic>().OnPayoutHandled, [this] { Refresh(); });
    Refresh();
}

void AffordableChips::OnDestroy() {
    subscriptions.Clear();
}

void AffordableChips::Refresh() {
    if (BetHandler(context()).BetsLocked()) return;
    const auto* logic = node().GetBehaviour<ChipSelectionLogic>();
    if (logic == nullptr) return;
    const double available = Available();
    for (const auto& [value, stack] : logic->chipHandStacks) {
        if (stack == nullptr || stack->pickerChip == nullptr) continue;
        stack->pickerChip->node().SetColor(value <= available ? engine::Color::White()
                                                              : DimmedColor);
    }
}

}  // namespace paigow::table
