#include "table/round/SplitButton.h"

#include "engine/Audio.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "table/labels/ICombinationLabel.h"
#include "table/round/Dealer.h"
#include "table/round/Hand.h"

namespace paigow::table {

void SplitButton::Awake() {
    auto& dealer = shared<Dealer>();
    if (context().Service<save::GlobalsAccessor>().IsFaceUpPaiGowPoker()) {
        revealSubscription.Add(dealer.OnPlayerHandUnlocked, [this] { Show(); });
    } else {
        revealSubscription.Add(dealer.OnRevealPlayerHand,
                               [this](const cards::CardCombinationData*) { Show(); });
    }
    Hide();
}

void SplitButton::OnDestroy() {
    revealSubscription.Clear();
    whileShown.Clear();
}

void SplitButton::Show() {
    node().SetActive(true);
    whileShown.Clear();
    // Two cards may be picked while the last cards still turn: the button
    // takes the hand as it is when it appears.
    const Hand* player = Dealer::GetPlayerHand(context());
    playerHandIsCorrectSplitState = player != nullptr && player->selectedCardsCount == 2;
    playerHandIsFoul =
        playerHandIsCorrectSplitState && player->combinationData && player->combinationData->isFoul;
    auto& hand = shared<Hand>();
    whileShown.Add(hand.OnHandInitialized, [this] { playerHandIsCorrectSplitState = false; });
    whileShown.Add(hand.OnHasSelectedHand,
                   [this](bool picked) { playerHandIsCorrectSplitState = picked; });
    if (auto* labels = context().Find<ICombinationLabel>()) {
        whileShown.Add(labels->OnFoulDetected(), [this](bool foul) { playerHandIsFoul = foul; });
    }
    // The preview carries the same flag the labels announce, so a foul is
    // refused even on a table whose labels are missing.
    whileShown.Add(hand.OnPreviewHandSelection, [this](const cards::CardCombinationData& data) {
        playerHandIsFoul = data.isFoul;
    });
}

void SplitButton::Hide() {
    whileShown.Clear();
    node().SetActive(false);
}

void SplitButton::ButtonPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    if (playerHandIsCorrectSplitState && !playerHandIsFoul) {
        shared<SplitButton>().OnPressed.Raise();
        Hide();
        playerHandIsCorrectSplitState = false;
    } else {
        shared<SplitButton>().OnTriggerTooltipWiggle.Raise();
    }
}

}  // namespace paigow::table
