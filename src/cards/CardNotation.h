#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cards/Card.h"

namespace paigow::cards {

// Short card notation for tools, logs and tests: rank 2-9, T, J, Q, K, A then suit c, d, h, s
// ("As", "Td"); the joker is "X". Parsed cards carry the GlobalId they have in the deck.
class CardNotation {
public:
    // A new card for the token, or null when the token is not a card.
    static CardPtr Parse(std::string_view token);
    // "As", "Td", "X".
    static std::string Format(const Card& card);
    // Cards separated by spaces in the order given. On a bad token or a card given twice it
    // returns nothing and fills error with a message naming the token.
    static std::optional<CardList> ParseHand(std::string_view text, std::string& error);
    // The cards in notation separated by single spaces.
    static std::string FormatHand(const CardList& cards);
};

}  // namespace paigow::cards
