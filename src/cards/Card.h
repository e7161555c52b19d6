#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace paigow::cards {

// Rank values order every sort of the card rules, so the joker sorts above the ace.
// There is no low ace: the five-high straight has a pattern of its own.
enum class CardType : std::int32_t {
    Two = 2,
    Three = 3,
    Four = 4,
    Five = 5,
    Six = 6,
    Seven = 7,
    Eight = 8,
    Nine = 9,
    Ten = 10,
    Jack = 11,
    Queen = 12,
    King = 13,
    Ace = 14,
    Joker = 15,
};

// Club, Diamond, Heart, Spade is also the tie-break order of suits. `None` belongs to the
// joker alone.
enum class CardSuit : std::int32_t {
    Club = 0,
    Diamond = 1,
    Heart = 2,
    Spade = 3,
    None = 4,
};

// The enumeration names ("Ace", "Club"); "Unknown" outside the enumeration.
std::string_view CardTypeName(CardType type);
std::string_view CardSuitName(CardSuit suit);

// One physical card. The deck, the hands and the evaluators share the same object, so the
// low-hand flag set by the hand is seen everywhere. Identity is the GlobalId alone.
class Card {
public:
    Card(CardType type, CardSuit suit, std::int32_t globalId);

    std::int32_t GlobalId() const { return globalId; }
    void SetGlobalId(std::int32_t value) { globalId = value; }
    CardType Type() const { return type; }
    CardSuit Suit() const { return suit; }
    bool CardSelected() const { return cardSelected; }
    // The card's bit in a card mask (CardMask: 4 x (rank - 2) + suit, the joker 52), fixed at
    // construction so the house way reads one byte per card; NoMaskIndex for a rank and suit
    // no deck holds (a joker with a suit, a natural card without one).
    static constexpr std::uint8_t NoMaskIndex = 63;
    std::uint8_t MaskIndex() const { return maskIndex; }

    bool IsJoker() const { return type == CardType::Joker; }
    bool IsSelected() const { return cardSelected; }
    // Returns the new state.
    bool ToggleSelectedCard();
    void UnselectCard() { cardSelected = false; }

    // GlobalId + -2093202133 in wrapping 32-bit arithmetic.
    std::int32_t GetHashCode() const;

    // "(Card - Type: Ace - GlobalId: 12 - Suit: Club)"
    std::string ToString() const;
    operator std::string() const { return ToString(); }

    friend bool operator==(const Card& a, const Card& b) { return a.globalId == b.globalId; }

private:
    std::int32_t globalId;
    CardType type;
    CardSuit suit;
    bool cardSelected = false;
    std::uint8_t maskIndex;
};

std::ostream& operator<<(std::ostream& out, const Card& card);

using CardPtr = std::shared_ptr<Card>;
// The game-facing card list: the deck, a hand, a low or high hand.
using CardList = std::vector<CardPtr>;
// What the evaluators read: a hand as plain pointers, so sub-hands cost no reference counting.
using HandView = std::span<const Card* const>;

// Null-safe identity: two absent cards are equal, an absent card differs from a present one,
// present cards compare by GlobalId.
bool SameCard(const Card* a, const Card* b);
inline bool SameCard(const CardPtr& a, const CardPtr& b) {
    return SameCard(a.get(), b.get());
}

}  // namespace paigow::cards

template <>
struct std::hash<paigow::cards::Card> {
    std::size_t operator()(const paigow::cards::Card& card) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(card.GetHashCode()));
    }
};
