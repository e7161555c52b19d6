/*
 * Fills a pay table row from the card rules and later marks it as won or not. Awake writes the
 * name and payout once, so changing the public bet or combination fields afterwards does not
 * change the shown text. NameText and Multiplier both branch on betType and read just the matching
 * category field.
 */
#include "table/paytables/PaytableElement.h"

#include <algorithm>
#include <cctype>

#include "cards/CardCombinationData.h"
#include "engine/Node.h"

namespace paigow::table {

namespace {
std::string UpperCase(std::string_view text) {
    std::string upper(text);
    // The lambda takes unsigned char because std::toupper is undefined for negative char values.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}
}  // namespace

void PaytableElement::Awake() {
    if (arrow != nullptr) arrow->SetActive(false);
    if (combiName != nullptr) combiName->SetText(NameText());
    if (pay != nullptr) pay->SetText(PayText());
}

std::string PaytableElement::NameText() const {
    using Data = cards::CardCombinationData;
    if (betType == Type::FortuneBonus) {
        return UpperCase(fullName ? Data::GetFullCombinationName(combiType)
                                  : Data::GetCombinationName(combiType));
    }
    // The Ace-High cases keep their mixed-case names.
    return std::string(fullName ? Data::GetFullAceHighCombinationName(aceHighBonusType)
                                : Data::GetAceHighCombinationName(aceHighBonusType));
}

int PaytableElement::Multiplier() const {
    using Data = cards::CardCombinationData;
    return betType == Type::FortuneBonus ? Data::GetFortuneBonusMultiplier(combiType)
                                         : Data::GetAceHighBonusMultiplier(aceHighBonusType);
}

std::string PaytableElement::PayText() const {
    return std::to_string(Multiplier()) + " to 1";
}

void PaytableElement::SetState(bool highlight, engine::Color colour) {
    // The marker is tinted even while hidden, so it already has its colour when it is next
    // switched on; unset parts are skipped.
    for (engine::Node* part : {arrow, combiName, pay}) {
        if (part != nullptr) part->SetColor(colour);
    }
    if (arrow != nullptr) arrow->SetActive(highlight);
}

}  // namespace paigow::table
