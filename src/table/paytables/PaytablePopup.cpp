#include "table/paytables/PaytablePopup.h"

#include "engine/Audio.h"
#include "engine/Node.h"
#include "rules/PaiGowPlayMode.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "shell/HapticFeedbackController.h"

namespace paigow::table {

namespace {
void SetShown(engine::Node* panel, bool shown) {
    if (panel != nullptr) panel->SetActive(shown);
}
}  // namespace

void PaytablePopup::ShowPayTable(bool fortuneBonus) {
    TriggerHapticFeedback();
    InternalShow();
    SetShown(rulesTable, false);
    SetShown(fortuneBonusTable, fortuneBonus);
    SetShown(aceHighBonusTable, !fortuneBonus);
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
    SetShown(rulesTable, true);
    InitRules();
    SetShown(fortuneBonusTable, false);
    SetShown(aceHighBonusTable, false);
}

void PaytablePopup::InitRules() {
    SetShown(regularRuleSet, false);
    SetShown(faceupRuleSet, false);
    switch (context().Service<save::GlobalsAccessor>().SelectedTable()) {
        case rules::PaiGowPlayMode::Regular:
            SetShown(regularRuleSet, true);
            break;
        case rules::PaiGowPlayMode::FaceUp:
            SetShown(faceupRuleSet, true);
            break;
    }
}

void PaytablePopup::HideTable() {
    Hide();
    SetShown(fortuneBonusTable, false);
    SetShown(aceHighBonusTable, false);
    SetShown(rulesTable, false);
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
