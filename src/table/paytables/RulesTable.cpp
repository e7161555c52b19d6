/*
 * Drives the paytable dialog from taps, with a click on opening and closing. ptPopup may be unset:
 * the click then still sounds.
 */
#include "table/paytables/RulesTable.h"

#include "engine/Audio.h"
#include "shell/AudioNames.h"
#include "table/paytables/PaytablePopup.h"

namespace paigow::table {

namespace {
void Click(engine::Context& context) {
    context.GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory, false);
}
}  // namespace

void RulesTable::Show() {
    Click(context());
    if (ptPopup != nullptr) ptPopup->ShowRulesTable();
}

void RulesTable::CloseButtonPressed() {
    Click(context());
    Hide();
}

// Silent, so code can close the dialog without a click.
void RulesTable::Hide() {
    if (ptPopup != nullptr) ptPopup->HideTable();
}

}  // namespace paigow::table
