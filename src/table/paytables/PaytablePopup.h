#pragma once

#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The large dialog of the side bets' pay tables and the game's rules. One
// panel shows at a time: the Fortune Bonus table, the Ace-High Bonus table or
// the rules of the current table.
class PaytablePopup : public shell::StandardPopup {
public:
    engine::Node* fortuneBonusTable = nullptr;
    engine::Node* aceHighBonusTable = nullptr;
    engine::Node* rulesTable = nullptr;
    // Inside the rules panel: the text of each table's rules.
    engine::Node* regularRuleSet = nullptr;
    engine::Node* faceupRuleSet = nullptr;

    void ShowFortuneBonusTable();
    void ShowAceHighBonusTable();
    void ShowRulesTable();
    // Shows the rules of the table being played.
    void InitRules();
    // Closes the dialog with every panel.
    void HideTable();
    void OnCloseButtonPressed() override;
    void TriggerHapticFeedback();

private:
    void ShowPayTable(bool fortuneBonus);
};

}  // namespace paigow::table
