/*
 * Turns card notation into the inputs tests need: cards, ids or a sorted hand with its pointer
 * view. A parsing error becomes an exception carrying the text and the reason.
 */
#include "cards/TestHands.h"

#include <stdexcept>
#include <string>

#include "cards/CardCombination.h"
#include "cards/CardNotation.h"

namespace paigow::cards::test {

namespace {

CardList Sorted(CardList cards) {
    CardCombination::SortHand(cards);
    return cards;
}

}  // namespace

CardList Hand(std::string_view text) {
    std::string error;
    std::optional<CardList> cards = CardNotation::ParseHand(text, error);
    if (!cards)
        throw std::invalid_argument("bad test hand \"" + std::string(text) + "\": " + error);
    return *cards;
}

std::vector<std::int32_t> Ids(std::string_view text) {
    std::vector<std::int32_t> ids;
    for (const CardPtr& card : Hand(text)) ids.push_back(card->GlobalId());
    return ids;
}

std::vector<std::int32_t> ToVector(const GlobalIdList& ids) {
    return ids.ToVector();
}

// The pointers are built from the member cards, not the temporary, so cards must stay declared
// before pointers.
SortedHand::SortedHand(std::string_view text) : cards(Sorted(Hand(text))), pointers(cards) {}

}  // namespace paigow::cards::test
