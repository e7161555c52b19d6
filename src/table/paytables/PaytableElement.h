#pragma once

#include <string>

#include "cards/CardCombination.h"
#include "engine/Behaviour.h"
#include "engine/Color.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// One row of a pay table: the side bet's category or case, its name and what
// it pays, with a marker that points at the row that won. The texts are fixed
// once, when the row is first shown, from the card rules' names and tables.
class PaytableElement : public engine::Behaviour {
public:
    enum class Type { FortuneBonus = 0, AceHighBonus = 1 };

    Type betType = Type::FortuneBonus;
    cards::CardCombination::Type combiType = cards::CardCombination::Type::None;
    cards::CardCombination::AceHighBonusType aceHighBonusType =
        cards::CardCombination::AceHighBonusType::None;
    engine::Node* arrow = nullptr;
    engine::Node* combiName = nullptr;
    engine::Node* pay = nullptr;
    // Use the long names (the large dialog has room for them).
    bool fullName = false;

    // Marks or unmarks the row and tints its marker and texts.
    void SetState(bool highlight, engine::Color colour);

    // The row's name and payout text as the row shows them ("STRAIGHT", "2 to 1").
    std::string NameText() const;
    std::string PayText() const;
    int Multiplier() const;

protected:
    void Awake() override;
};

}  // namespace paigow::table
