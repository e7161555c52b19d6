/*
 * Builds the sprite names of the card art and puts the right face and back on one card object. The
 * constructor fills the sets once, and Setup afterwards only picks from them by index. A picture
 * whose node reference yields nothing is skipped, so the other one is still set.
 */
#include "table/round/CardFaces.h"

#include "cards/DeckGenerator.h"
#include "engine/Node.h"

namespace paigow::table {

std::string CardFaces::FaceSprite(std::int32_t globalId) {
    return std::string(FacePrefix) + std::to_string(globalId);
}

std::string CardFaces::BackSprite(int backId) {
    return std::string(BackPrefix) + std::to_string(backId);
}

CardFaces::CardFaces() : joker(FaceSprite(cards::DeckGenerator::JokerGlobalId)) {
    for (int b = 0; b < BackCount; ++b) backs.push_back(BackSprite(b));
    // The order of this array must match the numeric order of CardSuit, because the index s is
    // cast straight to a suit below.
    const std::array<std::array<std::string, 13>*, 4> suits{&clubs, &diamonds, &hearts, &spades};
    for (std::size_t s = 0; s < suits.size(); ++s) {
        for (int v = 0; v < 13; ++v) {
            // Card types count from 2, so index 0 asks for type 2 and index 12 for type 14.
            const auto type = static_cast<cards::CardType>(v + 2);
            const auto suit = static_cast<cards::CardSuit>(s);
            (*suits[s])[static_cast<std::size_t>(v)] =
                FaceSprite(cards::DeckGenerator::GlobalIdOf(type, suit));
        }
    }
}

const std::array<std::string, 13>* CardFaces::SuitFaces(cards::CardSuit suit) const {
    switch (suit) {
        case cards::CardSuit::Club:
            return &clubs;
        case cards::CardSuit::Diamond:
            return &diamonds;
        case cards::CardSuit::Heart:
            return &hearts;
        case cards::CardSuit::Spade:
            return &spades;
        case cards::CardSuit::None:
            break;
    }
    return nullptr;
}

void CardFaces::Setup(int value, cards::CardSuit suit, int backId) {
    const bool knownBack = backId >= 0 && static_cast<std::size_t>(backId) < backs.size();
    const std::string backSprite = knownBack ? backs[static_cast<std::size_t>(backId)]
                                             : (backs.empty() ? BackSprite(0) : backs[0]);
    const auto* suitFaces = SuitFaces(suit);
    // Value 13 fails the range test even with a real suit, which keeps the index inside the
    // thirteen faces.
    const bool plainCard = value >= 0 && value < JokerValue && suitFaces != nullptr;
    const std::string& faceSprite =
        plainCard ? (*suitFaces)[static_cast<std::size_t>(value)] : joker;
    if (engine::Node* b = back.Get()) b->SetImage(backSprite);
    if (engine::Node* f = face.Get()) f->SetImage(faceSprite);
}

}  // namespace paigow::table
