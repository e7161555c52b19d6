#include "table/chips/X2Button.h"

#include "engine/Audio.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/controls/DealButton.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

void X2Button::ProvideTo(engine::Context& runContext) {
    runContext.ProvideReference<IX2Button>(*this);
    runContext.ProvideReference<IX2ButtonEvents>(*this);
}

void X2Button::Awake() {
    ProvideTo(context());
    shared<X2Button>().FirstRound = BetHandler(context()).PlayBet() <= 0;
    // Subscribed for the button's whole life: it must hear what brings it back
    // while it is hidden.
    subscriptions.Add(shared<BetHandler>().OnPlayBetChanged, [this](double) { SetActive(true); });
    subscriptions.Add(shared<ChipSelectionLogic>().OnPayoutHandled, [this] { SetActive(true); });
    subscriptions.Add(shared<DealButton>().OnPressedPreparation, [this] { SetActive(false); });
    SetActive(true);
}

void X2Button::OnDestroy() {
    subscriptions.Clear();
    engine::Context& run = context();
    if (run.Find<IX2Button>() == static_cast<IX2Button*>(this)) run.Remove<IX2Button>();
    if (run.Find<IX2ButtonEvents>() == static_cast<IX2ButtonEvents*>(this))
        run.Remove<IX2ButtonEvents>();
}

void X2Button::SetFirstRound(bool firstRound) {
    shared<X2Button>().FirstRound = firstRound;
}

engine::Event<>& X2Button::OnPressed() {
    return shared<X2Button>().OnPressed;
}

void X2Button::SetActive(bool active) {
    const BetHandler bets(context());
    const bool shown =
        active && !bets.BetsLocked() && bets.PlayBet() > 0 && !shared<X2Button>().FirstRound;
    node().SetActive(shown);
}

void X2Button::ButtonPressed() {
    // A press that slips through while the round runs (the button is hidden
    // then) must not clear the hands or the pending rebet either.
    if (BetHandler(context()).BetsLocked()) return;
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    shared<X2Button>().OnPressed.Raise();
    // Doubling keeps the bets: a pending manual-rebet reset must not wipe them
    // on the next chip.
    ChipSelectionLogic::CancelPendingRebetReset(context());
}

}  // namespace paigow::table
