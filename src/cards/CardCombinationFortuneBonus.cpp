// The Fortune Bonus category of the player's seven dealt cards.

#include <array>
#include <cstddef>
#include <utility>

#include "cards/Card.h"
#include "cards/CardCombination.h"
#include "cards/HandPointers.h"

namespace paigow::cards {

namespace {

using Type = CardCombination::Type;
using Collection = CardCombination::HandResultCollection;

// Keeps the order given, all of first and then all of second, so a full house lists its three
// before its pair.
GlobalIdList Concat(const GlobalIdList& first, const GlobalIdList& second) {
    GlobalIdList ids = first;
    for (std::int32_t id : second) ids.push_back(id);
    return ids;
}

// The group evaluator reports two threes of a kind as the lower three alone, which the house
// way relies on; for the side bet they are a full house: the higher three over two cards of
// the lower three.
bool TwoThreesOfAKind(HandView hand, const HandResult& duplicates, GlobalIdList& ids) {
    // Any other type, FullHouse included, is turned away; the caller has tested IsFullHouse before
    // this.
    if (duplicates.type != Type::ThreeOfAKind) return false;
    std::array<const Card*, GlobalIdList::Capacity> rest{};
    std::size_t count = 0;
    for (const Card* card : hand)
        if (!duplicates.firstGlobalIDs.Contains(card->GlobalId())) rest[count++] = card;
    // The cards left over keep their hand order and are evaluated again. With K K K 5 5 5 9 the
    // first result is the fives, so the rest is K K K 9 and this call reports the kings.
    const HandResult restGroups =
        CardCombination::TypeDuplicateEvaluator(HandView(rest.data(), count));
    if (restGroups.type != Type::ThreeOfAKind) return false;
    // The group evaluator keeps equal-sized groups in ascending rank order, so the three it
    // reported is the lower one.
    ids = restGroups.firstGlobalIDs;
    // Two cards of the lower three complete the five: K K K 5 5 in that example, without the third
    // five and the nine.
    ids.push_back(duplicates.firstGlobalIDs[0]);
    ids.push_back(duplicates.firstGlobalIDs[1]);
    return true;
}

}  // namespace

// Sorts the caller's hand in place, then returns the first category below that fits, with the ids
// of the cards that form it. The order of the tests is the ranking, so a new test must stand above
// any weaker category that the same hand could also fill.
std::pair<Type, GlobalIdList> CardCombination::CheckFortuneBonus(CardList& hand) {
    SortHand(hand);
    const HandPointers pointers(hand);
    const HandView view = pointers.View();
    const Collection c(view);

    // A lambda and not a value, because the seven-card result may be absent; it is dereferenced
    // only inside the branch below, which has checked it.
    const auto sevenCard = [&] { return c.straightFlush7CardResult->firstGlobalIDs; };
    if (c.straightFlush7CardResult && c.royalFlushPlusRoyalMatchResult) {
        if (IsNatural7CardWheelStraightFlush(c))
            return {Type::FBNatural7CardWheelStraightFlush, sevenCard()};
        if (IsNatural7CardBroadwayStraightFlush(c))
            return {Type::FBNatural7CardBroadwayStraightFlush, sevenCard()};
        if (IsNatural7CardStraightFlush(c)) return {Type::FBNatural7CardStraightFlush, sevenCard()};
        if (IsRoyalFlushPlusRoyalMatch(c))
            return {Type::FBRoyalFlushPlusRoyalMatch,
                    c.royalFlushPlusRoyalMatchResult->firstGlobalIDs};
        // The wild seven-card hands stand below the royal flush with royal match, which takes a
        // hand that fits both.
        if (IsWild7CardWheelStraightFlush(c))
            return {Type::FBWild7CardWheelStraightFlush, sevenCard()};
        if (IsWild7CardBroadwayStraightFlush(c))
            return {Type::FBWild7CardBroadwayStraightFlush, sevenCard()};
        if (IsWild7CardStraightFlush(c)) return {Type::FBWild7CardStraightFlush, sevenCard()};
    }
    const HandResult& duplicates = c.duplicateResult;
    if (IsFiveAces(c)) return {Type::FBFiveAces, duplicates.firstGlobalIDs};
    // This test and the two after it return the same straightFlushResult, so their order settles
    // which category the hand gets.
    if (IsRoyalFlush(c)) return {Type::FBRoyalFlush, c.straightFlushResult.firstGlobalIDs};
    if (IsWheelStraightFlush(c))
        return {Type::FBWheelStraightFlush, c.straightFlushResult.firstGlobalIDs};
    if (IsStraightFlush(c)) return {Type::FBStraightFlush, c.straightFlushResult.firstGlobalIDs};
    if (IsFourOfAKind(c)) return {Type::FBFourOfAKind, duplicates.firstGlobalIDs};
    if (IsFullHouse(c))
        return {Type::FBFullHouse, Concat(duplicates.firstGlobalIDs, duplicates.secondGlobalIDs)};
    // Must come before IsThreeOfAKind: duplicates still has the type ThreeOfAKind here and would
    // give the lower three alone.
    if (GlobalIdList fullHouse; TwoThreesOfAKind(view, duplicates, fullHouse))
        return {Type::FBFullHouse, fullHouse};
    if (IsFlush(c)) return {Type::FBFlush, c.flushResult.firstGlobalIDs};
    if (IsThreeOfAKind(c)) return {Type::FBThreeOfAKind, duplicates.firstGlobalIDs};
    if (IsBroadwayStraight(c)) return {Type::FBBroadwayStraight, c.straightResult.firstGlobalIDs};
    if (IsWheelStraight(c)) return {Type::FBWheelStraight, c.straightResult.firstGlobalIDs};
    if (IsStraight(c)) return {Type::FBStraight, c.straightResult.firstGlobalIDs};
    // A high-card hand names no cards, so the id list is empty.
    return {GetHighCardType(c), GlobalIdList{}};
}

}  // namespace paigow::cards
