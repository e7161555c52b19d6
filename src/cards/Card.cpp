/*
 * Gives a card its names, its mask index, its hash and its printed form. The constructor works out
 * the mask index once from rank and suit, while equality and the hash rest on the id alone. The
 * name lookups check their range before they index a table, and ToString builds on them, so a card
 * with an odd rank or suit still prints.
 */
#include "cards/Card.h"

#include <array>

#include "cards/CardMask.h"

namespace paigow::cards {

namespace {

constexpr std::array<std::string_view, 14> CardTypeNames = {
    "Two",  "Three", "Four", "Five",  "Six",  "Seven", "Eight",
    "Nine", "Ten",   "Jack", "Queen", "King", "Ace",   "Joker"};
constexpr std::array<std::string_view, 5> SuitNames = {"Club", "Diamond", "Heart", "Spade", "None"};
constexpr std::int32_t HashOffset = -2093202133;

// The range check comes before the narrowing cast, so an impossible rank or suit yields
// NoMaskIndex and not the bit of another card. The ace of spades gives 4 x (14 - 2) + 3 = 51, just
// below the joker's 52.
std::uint8_t MaskIndexOf(CardType type, CardSuit suit) {
    const auto rank = static_cast<std::int32_t>(type);
    const auto suitValue = static_cast<std::int32_t>(suit);
    if (type == CardType::Joker)
        return suit == CardSuit::None ? CardMask::JokerIndex : Card::NoMaskIndex;
    if (rank < CardMask::Two || rank > CardMask::Ace || suitValue < 0 || suitValue > 3)
        return Card::NoMaskIndex;
    return static_cast<std::uint8_t>(CardMask::BitIndex(rank, suitValue));
}

}  // namespace

std::string_view CardTypeName(CardType type) {
    const auto rank = static_cast<std::int32_t>(type);
    // An enum can hold a number outside its named values, so the check guards the table. Ranks
    // start at 2, which puts the ace (14) at index 12.
    if (rank < 2 || rank > 15) return "Unknown";
    return CardTypeNames[static_cast<std::size_t>(rank - 2)];
}

std::string_view CardSuitName(CardSuit suit) {
    const auto value = static_cast<std::int32_t>(suit);
    if (value < 0 || value > 4) return "Unknown";
    return SuitNames[static_cast<std::size_t>(value)];
}

// The mask index comes from rank and suit, not from the id, so a later SetGlobalId leaves it
// unchanged.
Card::Card(CardType cardType, CardSuit cardSuit, std::int32_t id)
    : globalId(id), type(cardType), suit(cardSuit), maskIndex(MaskIndexOf(cardType, cardSuit)) {}

bool Card::ToggleSelectedCard() {
    cardSelected = !cardSelected;
    return cardSelected;
}

std::int32_t Card::GetHashCode() const {
    // Unsigned arithmetic wraps where signed overflow would not.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(globalId) +
                                     static_cast<std::uint32_t>(HashOffset));
}

std::string Card::ToString() const {
    std::string text = "(Card - Type: ";
    text += CardTypeName(type);
    text += " - GlobalId: ";
    text += std::to_string(globalId);
    text += " - Suit: ";
    text += CardSuitName(suit);
    text += ")";
    return text;
}

std::ostream& operator<<(std::ostream& out, const Card& card) {
    return out << card.ToString();
}

bool SameCard(const Card* a, const Card* b) {
    // With a null on either side the pointers themselves are compared, which is true just when
    // both are null. The dereference below is then reached with two real cards.
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
}

}  // namespace paigow::cards
