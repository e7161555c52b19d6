/*
 * Switches between the house-way button, the label and neither, following the round's events. The
 * button appears once the player's hand is revealed, or unlocked on the face-up table. After that
 * the hand's own check decides which of the two is shown, and the split hides both. A press only
 * raises OnPressed; the hand does the picking and reports back through OnSelectionHouseWayState.
 */
#include "table/round/HouseWayButton.h"

#include "engine/Audio.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "table/round/Dealer.h"
#include "table/round/Hand.h"
#include "table/round/SplitButton.h"

namespace paigow::table {

void HouseWayButton::Awake() {
    ShowButton(false, false);
    auto& dealer = shared<Dealer>();
    if (context().Service<save::GlobalsAccessor>().IsFaceUpPaiGowPoker()) {
        subscriptions.Add(dealer.OnPlayerHandUnlocked, [this] { ShowButton(true, false); });
    } else {
        // The evaluation passed along may be null, so it is ignored and the event serves as a
        // signal.
        subscriptions.Add(dealer.OnRevealPlayerHand,
                          [this](const cards::CardCombinationData*) { ShowButton(true, false); });
    }
    subscriptions.Add(shared<Hand>().OnSelectionHouseWayState,
                      [this](bool houseWay) { ShowButton(!houseWay, houseWay); });
    subscriptions.Add(shared<SplitButton>().OnPressed, [this] { ShowButton(false, false); });
    if (houseWayButton != nullptr) {
        subscriptions.Add(houseWayButton->OnClick(), [this] { ButtonPressed(); });
    }
}

void HouseWayButton::OnDestroy() {
    subscriptions.Clear();
}

void HouseWayButton::ShowButton(bool buttonShown, bool textShown) {
    if (houseWayButton != nullptr) houseWayButton->SetActive(buttonShown);
    if (houseWayText != nullptr) houseWayText->SetActive(textShown);
}

void HouseWayButton::ButtonPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    shared<HouseWayButton>().OnPressed.Raise();
}

}  // namespace paigow::table
