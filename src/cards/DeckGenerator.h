#pragma once

#include <cstdint>

#include "cards/Card.h"
#include "engine/Random.h"

namespace paigow::cards {

// The 53-card deck: clubs, diamonds, hearts, spades, each Two..Ace, numbered 0..51 in that
// order (GlobalId = 13 x suit + rank - 2), then the joker as 52.
class DeckGenerator {
public:
    static constexpr std::int32_t DeckSize = 53;
    static constexpr std::int32_t JokerGlobalId = 52;

    // A fresh deck of new cards, shuffled with a freshly seeded generator.
    static CardList Generate();
    // The same, with the shuffle seeded from the app's injected randomness.
    static CardList Generate(engine::Random& random);
    // The same, with a fixed shuffle seed.
    static CardList Generate(std::uint64_t seed);
    // A fresh deck in GlobalId order, before the shuffle.
    static CardList GenerateOrdered();

    // The GlobalId a card of this rank and suit has in the deck (52 for the joker).
    static std::int32_t GlobalIdOf(CardType type, CardSuit suit);
};

}  // namespace paigow::cards
