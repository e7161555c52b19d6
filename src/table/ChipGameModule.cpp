/*
 * Turns a tap on a chip into the class-wide chip events. The deal's press sets a lock and the
 * round's result lifts it; until then the chip ignores taps.
 */
#include "table/ChipGameModule.h"

#include "engine/Audio.h"
#include "shell/AudioNames.h"
#include "shell/HapticFeedbackController.h"
#include "table/BetHandler.h"
#include "table/DealButton.h"

namespace paigow::table {

void ChipGameModule::Awake() {
    // Every chip is locked from the deal until the round's result.
    subscriptions.Add(shared<DealButton>().OnPressed, [this] { betSet = true; });
    subscriptions.Add(shared<BetHandler>().OnWinLose,
                      [this](const WinLoseData&) { betSet = false; });
}

// The handlers capture this chip, so they must be gone from the shared events before it is.
void ChipGameModule::OnDestroy() {
    subscriptions.Clear();
}

void ChipGameModule::Pressed() {
    // A dropped press plays no sound and raises nothing.
    if (moving || betSet) return;
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    Shared& state = shared<ChipGameModule>();
    state.OnAnyChipPressed.Raise();
    shell::HapticFeedbackController::TriggerFeedback(context(),
                                                     shell::iOSFeedbackType::SelectionChange);
    state.OnChipPressedRebet.Raise();
    state.OnChipPressed.Raise(moneyValue);
}

}  // namespace paigow::table
