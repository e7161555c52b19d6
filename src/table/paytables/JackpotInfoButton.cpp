/*
 * Plays the button sound on a press, then opens the linked dialog, if there is one.
 */
#include "table/paytables/JackpotInfoButton.h"

#include "engine/Audio.h"
#include "shell/AudioNames.h"
#include "shell/StandardPopup.h"

namespace paigow::table {

void JackpotInfoButton::OnButtonPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    if (jackpotInfoPopup != nullptr) jackpotInfoPopup->InternalShow();
}

}  // namespace paigow::table
