/*
 * Decides what a press on the deal button leads to: a popup when the player cannot deal, a no-bet
 * event when no valid bet is set, or locked bets and the start of the round. Whether the bets
 * count for this round comes from a shared flag, set by a chip press and cleared by
 * OnPrepareRebet, or from the auto-rebet setting. The button hides itself on an accepted deal and
 * returns on OnPayoutHandled.
 */
#include "table/controls/DealButton.h"

#include "cards/RuleHandler.h"
#include "economy/INotEnoughCreditsPopup.h"
#include "engine/Audio.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

void DealButton::Awake() {
    Shared& state = shared<DealButton>();
    state.instance = this;
    autoRebetOnThisMatch = AutoRebetOn();
    // Subscribed for the button's whole life: it must hear the payout that
    // brings it back while it is hidden.
    subscriptions.Add(shared<ChipSelectionLogic>().OnPayoutHandled, [this] { SetActive(true); });
    engine::Context& run = context();
    subscriptions.Add(shared<ChipSelectionLogic>().OnPrepareRebet,
                      [&run] { IsRebetSet(run, false); });
    subscriptions.Add(shared<ChipGameModule>().OnChipPressed,
                      [&run](double) { IsRebetSet(run, true); });
}

void DealButton::OnDestroy() {
    subscriptions.Clear();
    Shared& state = shared<DealButton>();
    if (state.instance == this) state.instance = nullptr;
}

void DealButton::ButtonPressed() {
    Shared& state = shared<DealButton>();
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    // Raised on each press, even one that is refused below. The bets are read only afterwards, so
    // they include whatever the listeners changed.
    state.OnPrepareForNextRound.Raise();
    state.OnJustPressed.Raise(state.debugDealingActive);

    BetHandler bets(context());
    if (!bets.CanDeal()) {
        state.OnNotEnoughChips.Raise();
        if (auto* popup = context().Find<economy::INotEnoughCreditsPopup>()) popup->Show();
        return;
    }
    // A stored bet alone is not enough: it needs a chip press since the last reset, or auto-rebet,
    // and must also reach the minimum play bet.
    const bool chipsForThisRound = state.manualRebetIsBetSet || autoRebetOnThisMatch;
    if (chipsForThisRound && bets.PlayBet() >= cards::RuleHandler::GetMinimumPlayBet()) {
        // From here the bets are this round's stake, although the picker
        // still has to fold before it is taken.
        bets.LockBets();
        // Raised after the lock, so listeners that ask BetsLocked already see the round as under
        // way.
        state.OnPressedPreparation.Raise();
        SetActive(false);
        return;
    }
    // Reached when the player could deal but the bet was not renewed or is below the minimum; the
    // button stays visible for another try.
    state.OnNoBetSet.Raise();
}

void DealButton::SetActive(bool active) {
    // The setting is read again only when the button goes from hidden to shown, so a change made
    // while it is visible waits for the next appearance.
    if (active && !IsShown()) autoRebetOnThisMatch = AutoRebetOn();
    node().SetActive(active);
}

// Static and given the context, so the subscriptions in Awake can call it without holding the
// button.
void DealButton::IsRebetSet(engine::Context& context, bool state) {
    context.Shared<DealButton>().manualRebetIsBetSet = state;
}

bool DealButton::IsShown() const {
    return node().ActiveSelf();
}

bool DealButton::AutoRebetOn() const {
    return context().Service<save::GlobalsAccessor>().AutoRebetOn();
}

}  // namespace paigow::table
