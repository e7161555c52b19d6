/*
 * Switches one dialog between two pay tables and a rules panel. Each opening path gives haptic
 * feedback, shows the dialog through InternalShow and then sets all three panels, so whatever was
 * open before is replaced. Panels left unset are skipped by SetPanelShown.
 */
#include "table/paytables/PaytablePopup.h"

#include "engine/Audio.h"
#include "engine/Node.h"
#include "rules/PaiGowPlayMode.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "shell/HapticFeedbackController.h"

namespace paigow::table {

namespace {
void SetPanelShown(engine::Node* panel, bool shown) {
    if (panel != nullptr) panel->SetActive(shown);
}
}  // namespace

void PaytablePopup::ShowPayTable(bool fortuneBonus) {
    TriggerHapticFeedback();
    InternalShow();
    SetPanelShown(rulesTable, false);
    SetPanelShown(fortuneBonusTable, fortuneBonus);
    SetPanelShown(aceHighBonusTable, !fortuneBonus);
}

void PaytablePopup::ShowFortuneBonusTable() {
    ShowPayTable(true);
}

void PaytablePopup::ShowAceHighBonusTable() {
    ShowPayTable(false);
}

void PaytablePopup::ShowRulesTable() {
    TriggerHapticFeedback();
    InternalShow();
    SetPanelShown(rulesTable, true);
    InitRules();
    SetPanelShown(fortuneBonusTable, false);
    SetPanelShown(aceHighBonusTable, false);
}

// Both texts are hidden first, so a change of table between two openings leaves no old rules
// behind, and a mode matching neither case shows no text.
void PaytablePopup::InitRules() {
    SetPanelShown(regularRuleSet, false);
    SetPanelShown(faceupRuleSet, false);
    switch (context().Service<save::GlobalsAccessor>().SelectedTable()) {
        case rules::PaiGowPlayMode::Regular:
            SetPanelShown(regularRuleSet, true);
            break;
        case rules::PaiGowPlayMode::FaceUp:
            SetPanelShown(faceupRuleSet, true);
            break;
    }
}

// Also runs after a quick tap on a hold button that never opened anything, because the release
// calls it regardless; it must stay harmless when the dialog is already closed.
void PaytablePopup::HideTable() {
    Hide();
    SetPanelShown(fortuneBonusTable, false);
    SetPanelShown(aceHighBonusTable, false);
    SetPanelShown(rulesTable, false);
}

void PaytablePopup::OnCloseButtonPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    HideTable();
}

void PaytablePopup::TriggerHapticFeedback() {
    shell::HapticFeedbackController::TriggerFeedback(context(),
                                                     shell::iOSFeedbackType::ImpactMedium);
}

}  // namespace paigow::table
