// What the two side bets pay: a win of bet B returns B + B x multiplier.

#include <array>
#include <utility>

#include "cards/CardCombinationData.h"

namespace paigow::cards {

namespace {

using Type = CardCombination::Type;
using AceHighBonusType = CardCombination::AceHighBonusType;

// Keyed by the normalised Fortune Bonus category.
constexpr std::array<std::pair<Type, int>, 11> FortuneBonusMultiplierDict{{
    {Type::FBNatural7CardStraightFlush, 8000},
    {Type::FBRoyalFlushPlusRoyalMatch, 2000},
    {Type::FBWild7CardStraightFlush, 1000},
    {Type::FBFiveAces, 400},
    {Type::FBRoyalFlush, 150},
    {Type::FBStraightFlush, 50},
    {Type::FBFourOfAKind, 25},
    {Type::FBFullHouse, 5},
    {Type::FBFlush, 4},
    {Type::FBThreeOfAKind, 3},
    {Type::FBStraight, 2},
}};

constexpr std::array<std::pair<AceHighBonusType, int>, 4> AceHighMultiplierDict{{
    {AceHighBonusType::PlayerAndDealer, 40},
    {AceHighBonusType::DealerJoker, 15},
    {AceHighBonusType::DealerNoJoker, 5},
    {AceHighBonusType::None, 0},
}};

}  // namespace

// Categories without an entry (the high-card classes of a hand that pays nothing) give 0, the
// lost bet, rather than failing.
int CardCombinationData::GetFortuneBonusMultiplier(Type type) {
    const Type normalised = CombiTypeNormalizer(type);
    for (const auto& [category, multiplier] : FortuneBonusMultiplierDict)
        if (category == normalised) return multiplier;
    return 0;
}

int CardCombinationData::GetAceHighBonusMultiplier(AceHighBonusType aceHighCase) {
    for (const auto& [entry, multiplier] : AceHighMultiplierDict)
        if (entry == aceHighCase) return multiplier;
    return 0;
}

}  // namespace paigow::cards
