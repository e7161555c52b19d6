/*
 * Turns a hand written as low cards, a slash and high cards into classified combination data; text
 * without a slash, or a half the parser refuses, throws std::invalid_argument with the offending
 * text.
 */
#include "rules/SettleTestHands.h"

#include <stdexcept>
#include <string>

#include "cards/CardCombination.h"
#include "cards/CardNotation.h"

namespace paigow::rules::test {

namespace {

cards::CardList Cards(std::string_view text) {
    std::string error;
    std::optional<cards::CardList> parsed = cards::CardNotation::ParseHand(text, error);
    if (!parsed)
        throw std::invalid_argument("bad test hand \"" + std::string(text) + "\": " + error);
    return *parsed;
}

}  // namespace

cards::CardCombinationData SetHand(std::string_view lowSlashHigh) {
    // The split is at the first slash; a later one stays in the high half's text.
    const std::size_t slash = lowSlashHigh.find('/');
    if (slash == std::string_view::npos)
        throw std::invalid_argument("no '/' in test hand \"" + std::string(lowSlashHigh) + "\"");
    cards::CardList low = Cards(lowSlashHigh.substr(0, slash));
    cards::CardList high = Cards(lowSlashHigh.substr(slash + 1));
    return cards::CardCombination::Check(low, high);
}

}  // namespace paigow::rules::test
