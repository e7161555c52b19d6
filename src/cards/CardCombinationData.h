#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cards/Card.h"
#include "cards/CardCombination.h"

namespace paigow::cards {

// One set hand as classified by CardCombination::Check: both classes, their display names,
// the two sorted hands and whether the set is foul. Built once per evaluation; the settlement
// compares two of these by their class values.
class CardCombinationData {
public:
    using Type = CardCombination::Type;
    using AceHighBonusType = CardCombination::AceHighBonusType;

    // Applies the foul rule and looks the names up.
    CardCombinationData(Type lowType, Type highType, CardList low, CardList high);

    Type lowHandType;
    Type highHandType;
    std::string lowHandName;
    std::string highHandName;
    CardList lowHand;   // sorted by rank value from high to low, joker first
    CardList highHand;  // sorted the same way
    bool isFoul = false;

    bool IsFoul() const { return isFoul; }
    // lowHandName + " + " + highHandName
    std::string Name() const;

    // Wheel and broadway variants share the name of their plain category.
    static constexpr Type CombiTypeNormalizer(Type type);
    // Names[CombiTypeNormalizer(type)]; empty for a value outside the enumeration.
    static std::string_view GetCombinationName(Type type);
    // The long form where there is one, otherwise the short name.
    static std::string_view GetFullCombinationName(Type type);
    // Empty for AceHighBonusType::None.
    static std::string_view GetAceHighCombinationName(AceHighBonusType aceHighCase);
    static std::string_view GetFullAceHighCombinationName(AceHighBonusType aceHighCase);

    // Defined with the side bets.
    static int GetFortuneBonusMultiplier(Type type);
    static int GetAceHighBonusMultiplier(AceHighBonusType aceHighCase);

    // Display names by class value; empty where a class has no entry of its own.
    static const std::array<std::string_view, CardCombination::TypeCount>& Names();
    static const std::array<std::string_view, CardCombination::TypeCount>& FullNames();
    static const std::array<std::string_view, 4>& AceHighCombiNames();
    static const std::array<std::string_view, 4>& AceHighFullCombiNames();

private:
    void CheckFoulCondition();
};

constexpr CardCombination::Type CardCombinationData::CombiTypeNormalizer(Type type) {
    switch (type) {
        case Type::WheelStraight:
        case Type::BroadwayStraight:
            return Type::Straight;
        case Type::WheelStraightFlush:
            return Type::StraightFlush;
        case Type::FBWheelStraight:
        case Type::FBBroadwayStraight:
            return Type::FBStraight;
        case Type::FBWheelStraightFlush:
            return Type::FBStraightFlush;
        case Type::FBWild7CardWheelStraightFlush:
        case Type::FBWild7CardBroadwayStraightFlush:
            return Type::FBWild7CardStraightFlush;
        case Type::FBNatural7CardWheelStraightFlush:
        case Type::FBNatural7CardBroadwayStraightFlush:
            return Type::FBNatural7CardStraightFlush;
        default:
            return type;
    }
}

}  // namespace paigow::cards
