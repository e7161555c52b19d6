#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/Card.h"
#include "engine/NodeRef.h"

namespace paigow::table {

// The two pictures of a card object, its face and its back, and the sets they
// are chosen from. The pictures are sprite names that the front end draws:
// a face is "card_<GlobalId>" (the joker "card_52"), a back "card_back_<n>".
class CardFaces {
public:
    static constexpr std::string_view FacePrefix = "card_";
    static constexpr std::string_view BackPrefix = "card_back_";
    static constexpr int BackCount = 4;
    static constexpr int JokerValue = 13;

    // The sprite name of a card's face and of a card back.
    static std::string FaceSprite(std::int32_t globalId);
    static std::string BackSprite(int backId);

    // The sets of the game's card art: thirteen faces per suit, Two first.
    CardFaces();

    // Shows backs[backId] as the back and, as the face, the joker for value 13
    // or the suit None, otherwise the value-th face of the suit. A card-back
    // choice outside the set, or a value outside 0..13, shows the first back
    // and the joker rather than failing: the choice comes from the save.
    void Setup(int value, cards::CardSuit suit, int backId);

    engine::NodeRef face;
    engine::NodeRef back;
    std::vector<std::string> backs;
    std::array<std::string, 13> clubs;
    std::array<std::string, 13> diamonds;
    std::array<std::string, 13> hearts;
    std::array<std::string, 13> spades;
    std::string joker;

private:
    const std::array<std::string, 13>* SuitFaces(cards::CardSuit suit) const;
};

}  // namespace paigow::table
