/*
 * Builds the deck in GlobalId order and hands it to ListExtension for shuffling. The overloads
 * differ only in where the shuffle gets its randomness, and each call creates new card objects.
 */
#include "cards/DeckGenerator.h"

#include "cards/ListExtension.h"

namespace paigow::cards {

CardList DeckGenerator::GenerateOrdered() {
    CardList deck;
    deck.reserve(DeckSize);
    std::int32_t counter = 0;
    for (std::int32_t suit = 0; suit <= static_cast<std::int32_t>(CardSuit::Spade); ++suit) {
        for (std::int32_t rank = 2; rank <= static_cast<std::int32_t>(CardType::Ace); ++rank) {
            deck.push_back(std::make_shared<Card>(static_cast<CardType>(rank),
                                                  static_cast<CardSuit>(suit), counter++));
        }
    }
    // The joker is appended last because the loops have used up ids 0 to 51, so its position
    // equals its id too.
    deck.push_back(std::make_shared<Card>(CardType::Joker, CardSuit::None, JokerGlobalId));
    return deck;
}

CardList DeckGenerator::Generate() {
    return ListExtension::Shuffle(GenerateOrdered());
}

CardList DeckGenerator::Generate(engine::Random& random) {
    return ListExtension::Shuffle(GenerateOrdered(), random);
}

CardList DeckGenerator::Generate(std::uint64_t seed) {
    return ListExtension::Shuffle(GenerateOrdered(), seed);
}

// Must agree with the counter in GenerateOrdered: the ace of spades gives 13 x 3 + 14 - 2 = 51.
std::int32_t DeckGenerator::GlobalIdOf(CardType type, CardSuit suit) {
    if (type == CardType::Joker) return JokerGlobalId;
    return 13 * static_cast<std::int32_t>(suit) + static_cast<std::int32_t>(type) - 2;
}

}  // namespace paigow::cards
