/*
 * Finds the groups, straights and flushes of the whole hand once, then works down from the
 * strongest special case to the plainest: five aces, four of a kind, a straight or flush, and last
 * the hands without either. The entry point at the bottom makes that choice. The rule functions
 * above it take cards out of the hand by GlobalId, evaluate the remainder again where a rule asks
 * for it, and return GlobalIds. Nothing is kept between calls. Many rules take the first cards
 * left over as the highest ones, so the result depends on the hand arriving sorted from high to
 * low.
 */
#include "cards/HouseWayReference.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "cards/Card.h"
#include "cards/CardCombination.h"

namespace paigow::cards {

namespace {

using Type = CardCombination::Type;
using Collection = CardCombination::HandResultCollection;

// Plain ints, so they compare with both rank functions below and with literals such as 2, 6 and 7;
// this relies on the numeric value of a card type being its rank.
constexpr int TenRank = static_cast<int>(CardType::Ten);
constexpr int KingRank = static_cast<int>(CardType::King);
constexpr int AceRank = static_cast<int>(CardType::Ace);

// Keeps the joker apart from the ace and above it, so a test such as >= AceRank accepts both, and
// the joker wins when the highest card is sought.
int RawRank(const Card* card) {
    return static_cast<int>(card->Type());
}
// Counts the joker as an ace, which is what group comparisons need: a pair of joker and ace has to
// rank as aces.
int NormalisedRank(const Card* card) {
    return static_cast<int>(CardCombination::CardTypeNormalizer(card->Type()));
}
bool IsAceOrJoker(const Card* card) {
    return NormalisedRank(card) == AceRank;
}

// A sub-hand of the sorted seven cards, in hand order.
class SubHand {
public:
    // Stores the pointer and not the card, so a SubHand must not outlive the cards of the hand it
    // was cut from.
    void Add(const Card* card) { cards[count++] = card; }
    std::size_t Size() const { return count; }
    const Card* operator[](std::size_t index) const { return cards[index]; }
    // The view points into this object's own array, so the SubHand must stay alive while the view
    // is in use.
    HandView View() const { return {cards.data(), count}; }

    bool HoldsId(std::int32_t id) const {
        for (std::size_t i = 0; i < count; ++i)
            if (cards[i]->GlobalId() == id) return true;
        return false;
    }
    // Compares the type itself, so the joker does not count as an ace here; HoldsAceOrJoker is the
    // test that joins the two.
    bool HoldsRank(CardType type) const {
        for (std::size_t i = 0; i < count; ++i)
            if (cards[i]->Type() == type) return true;
        return false;
    }
    bool HoldsAceOrJoker() const {
        for (std::size_t i = 0; i < count; ++i)
            if (IsAceOrJoker(cards[i])) return true;
        return false;
    }
    GlobalIdList Ids() const {
        GlobalIdList ids;
        for (std::size_t i = 0; i < count; ++i) ids.push_back(cards[i]->GlobalId());
        return ids;
    }
    // In a sorted hand these are the two highest cards; a shorter sub-hand gives as many ids as it
    // has.
    GlobalIdList FirstTwoIds() const {
        GlobalIdList ids;
        for (std::size_t i = 0; i < count && i < 2; ++i) ids.push_back(cards[i]->GlobalId());
        return ids;
    }

private:
    std::array<const Card*, GlobalIdList::Capacity> cards{};
    std::size_t count = 0;
};

// The cards of the hand that the predicate does not exclude, in hand order.
template <typename Excluded>
SubHand Without(HandView hand, Excluded excluded) {
    // Cards are added in the order they are met, so the remainder of a sorted hand is sorted too
    // and rest[0] is its highest card.
    SubHand rest;
    for (const Card* card : hand)
        if (!excluded(card)) rest.Add(card);
    return rest;
}

SubHand WithoutIds(HandView hand, const GlobalIdList& ids) {
    return Without(hand, [&](const Card* card) { return ids.Contains(card->GlobalId()); });
}

SubHand WithoutIds(HandView hand, const GlobalIdList& ids, const GlobalIdList& moreIds) {
    return Without(hand, [&](const Card* card) {
        return ids.Contains(card->GlobalId()) || moreIds.Contains(card->GlobalId());
    });
}

// Gives null when no card has the id, so callers that pass on an id from an evaluator check the
// result before reading the card.
const Card* CardWithId(HandView hand, std::int32_t id) {
    for (const Card* card : hand)
        if (card->GlobalId() == id) return card;
    return nullptr;
}

// The normalised rank of a group's first card.
int GroupRank(HandView hand, const GlobalIdList& group) {
    // Reads the first id, so the group must hold at least one card. An id that is not in the hand
    // gives 0, which is below every threshold used here.
    const Card* first = CardWithId(hand, group.front());
    return first ? NormalisedRank(first) : 0;
}

GlobalIdList FirstTwo(const GlobalIdList& ids) {
    GlobalIdList two;
    for (std::size_t i = 0; i < ids.size() && i < 2; ++i) two.push_back(ids[i]);
    return two;
}

GlobalIdList Pair(std::int32_t first, std::int32_t second) {
    return GlobalIdList{first, second};
}

bool HoldsStraightOrFlush(const Collection& collection) {
    return collection.straightFlushResult.type != Type::None ||
           collection.flushResult.type != Type::None ||
           collection.straightResult.type != Type::None;
}

// The straight flush if there is one, else the flush, else the straight.
const HandResult& PriorityResult(const Collection& collection) {
    // Call this after HoldsStraightOrFlush has said yes, since otherwise the last line returns a
    // result of type None. The reference points into the collection, which must outlive it.
    if (collection.straightFlushResult.type != Type::None) return collection.straightFlushResult;
    if (collection.flushResult.type != Type::None) return collection.flushResult;
    return collection.straightResult;
}

// The card of the list with the highest rank value, the first of equal ones.
const Card* HighestOf(HandView hand, const GlobalIdList& ids) {
    const Card* highest = nullptr;
    for (std::int32_t id : ids) {
        const Card* card = CardWithId(hand, id);
        // The strict comparison keeps the earlier card on a tie, and the raw rank puts the joker
        // before an ace.
        if (card && (!highest || RawRank(card) > RawRank(highest))) highest = card;
    }
    return highest;
}

// Four aces and the joker: they stay together unless the other two cards are a pair of kings.
GlobalIdList FiveAces(HandView hand, const HandResult& duplicates) {
    // Taking out the five leaves two cards. If they are both kings they go low and the five aces
    // stay whole; otherwise the first two of the group go low, so X Ad Ac Ah As 9d 9c sets X Ad.
    const SubHand rest = WithoutIds(hand, duplicates.firstGlobalIDs);
    if (rest.Size() == 2 && rest[0]->Type() == CardType::King &&
        CardCombination::TypeDuplicateEvaluator(rest.View()).type == Type::Pair) {
        return rest.Ids();
    }
    return FirstTwo(duplicates.firstGlobalIDs);
}

GlobalIdList FourOfAKind(HandView hand, const HandResult& duplicates) {
    const GlobalIdList& four = duplicates.firstGlobalIDs;
    // Three cards remain, so they hold a pair, a three of a kind or no group at all, and the rules
    // below split along that line.
    const SubHand rest = WithoutIds(hand, four);
    const HandResult restGroups = CardCombination::TypeDuplicateEvaluator(rest.View());
    const int quadRank = GroupRank(hand, four);

    if (restGroups.type == Type::Pair || restGroups.type == Type::ThreeOfAKind) {
        // Below aces the four stays whole and the other group supplies the low pair: 5h 5d 5c 5s
        // 9h 9d 9c sets 9h 9d and keeps the third nine beside the fives.
        if (quadRank != AceRank) return FirstTwo(restGroups.firstGlobalIDs);
        const Card* restGroupFirst = CardWithId(hand, restGroups.firstGlobalIDs.front());
        // Kings are the one group that keeps four aces together; with a lower one, as in Ah Ad Ac
        // As 9c 9d 2c, two aces go low.
        if (restGroupFirst && restGroupFirst->Type() == CardType::King) {
            GlobalIdList kings;
            for (std::size_t i = 0; i < rest.Size() && kings.size() < 2; ++i)
                if (rest[i]->Type() == CardType::King) kings.push_back(rest[i]->GlobalId());
            return kings;
        }
        return FirstTwo(four);
    }

    // No pair beside the four: small fours stay together, big ones are split into two pairs,
    // the middle ones stay together only when an ace can head the low hand.
    if (quadRank < 7) return rest.FirstTwoIds();
    if (quadRank <= TenRank) {
        // The joker counts as an ace for this test: Th Td Tc Ts X 9d 2c sets X 9d, while 8h 8d 8c
        // 8s Kc 9d 2c splits the eights into 8h 8d.
        if (CardCombination::HighCardEvaluator(rest.View()).type == Type::AceHigh)
            return rest.FirstTwoIds();
        return FirstTwo(four);
    }
    return FirstTwo(four);
}

GlobalIdList OnePairNoStraight(HandView hand, const HandResult& duplicates) {
    return WithoutIds(hand, duplicates.firstGlobalIDs).FirstTwoIds();
}

GlobalIdList TwoPairs(HandView hand, const HandResult& duplicates) {
    const GlobalIdList& higher = duplicates.firstGlobalIDs;
    const GlobalIdList& lower = duplicates.secondGlobalIDs;
    // Hands with a straight or flush come here too, and it is not looked at: 9h 9d 8h 8c 7h 6h 5h
    // sets 8h 8c as any two pairs would.
    const SubHand rest = WithoutIds(hand, higher, lower);
    const HandResult restGroups = CardCombination::TypeDuplicateEvaluator(rest.View());

    if (restGroups.type == Type::Pair) {
        // Three pairs: the highest one goes low.
        const GlobalIdList* best = &higher;
        // Compares normalised ranks, so a pair of joker and ace counts as aces and beats the other
        // pairs.
        if (GroupRank(hand, lower) > GroupRank(hand, *best)) best = &lower;
        if (GroupRank(hand, restGroups.firstGlobalIDs) > GroupRank(hand, *best))
            best = &restGroups.firstGlobalIDs;
        return *best;
    }

    const int higherRank = GroupRank(hand, higher);
    // The raw rank lets the joker pass both tests below. 6h 6d 5c 5h Ks 3d 2c keeps its pairs
    // because the king reaches KingRank, while Th Td 5c 5h Ks 3d 2c needs an ace and sets 5c 5h.
    // Above ten no single card helps.
    const int topSingle = rest.Size() > 0 ? RawRank(rest[0]) : 0;
    bool keepTogether = false;
    if (higherRank <= 6) {
        keepTogether = topSingle >= KingRank;
    } else if (higherRank <= TenRank) {
        keepTogether = topSingle >= AceRank;
    }
    return keepTogether ? rest.FirstTwoIds() : lower;
}

GlobalIdList ThreeOfAKindNoStraight(HandView hand, const HandResult& duplicates) {
    const GlobalIdList& three = duplicates.firstGlobalIDs;
    const SubHand rest = WithoutIds(hand, three);
    const HandResult restGroups = CardCombination::TypeDuplicateEvaluator(rest.View());

    if (restGroups.type == Type::ThreeOfAKind) {
        // Two threes of a kind: two cards of the higher one go low.
        if (GroupRank(hand, restGroups.firstGlobalIDs) > GroupRank(hand, three))
            return FirstTwo(restGroups.firstGlobalIDs);
        return FirstTwo(three);
    }
    // Three aces give one up, leaving a pair of aces high: Ah Ad Ac 5h Ks 3d 2c sets Ah Ks. Lower
    // threes stay whole and the two best singles go low.
    const Card* threeFirst = CardWithId(hand, three.front());
    if (threeFirst && IsAceOrJoker(threeFirst) && rest.Size() > 0)
        return Pair(three.front(), rest[0]->GlobalId());
    return rest.FirstTwoIds();
}

// A full house beside two other cards (all of them, or those outside a straight or flush).
GlobalIdList FullHouse(HandView hand, const HandResult& duplicates, const SubHand& others) {
    // The other cards are those outside the groups, or those outside the straight or flush. In the
    // second case they may include cards of the full house itself.
    const GlobalIdList& pair = duplicates.secondGlobalIDs;
    const int pairRank = GroupRank(hand, pair);
    const HandResult othersGroups = CardCombination::TypeDuplicateEvaluator(others.View());

    if (othersGroups.type == Type::Pair) {
        const Card* othersPairFirst = CardWithId(hand, othersGroups.firstGlobalIDs.front());
        // The higher pair goes low, and the lower one can then fill the full house: 9h 9d 9c 5h 5s
        // Kd Kc sets the kings and keeps nines over fives.
        if (othersPairFirst && RawRank(othersPairFirst) < pairRank) return pair;
        return othersGroups.firstGlobalIDs;
    }
    // The weakest pair is worth less low than ace-king, so 9h 9d 9c 2h 2s Ad Kc keeps the whole
    // full house high.
    if (pairRank == 2 && others.HoldsAceOrJoker() && others.HoldsRank(CardType::King))
        return others.FirstTwoIds();
    return pair;
}

GlobalIdList NoStraightOrFlush(HandView hand, const HandResult& duplicates) {
    // Five aces and four of a kind were handled by the entry point before this call, so the
    // default does not have to deal with them.
    switch (duplicates.type) {
        case Type::Pair:
            return OnePairNoStraight(hand, duplicates);
        case Type::TwoPair:
            return TwoPairs(hand, duplicates);
        case Type::ThreeOfAKind:
            return ThreeOfAKindNoStraight(hand, duplicates);
        case Type::FullHouse:
            return FullHouse(
                hand, duplicates,
                WithoutIds(hand, duplicates.firstGlobalIDs, duplicates.secondGlobalIDs));
        default:
            // Nothing at all: the highest card stays in the high hand.
            return Pair(hand[1]->GlobalId(), hand[2]->GlobalId());
    }
}

// One pair beside a straight or flush with an ace or the joker in the hand and a pair of ten
// to king: the ace heads the low hand, and the straight or flush is kept where it survives
// without it.
GlobalIdList PairWithAceBesideStraight(HandView hand, const Collection& whole,
                                       const HandResult& duplicates) {
    // The caller has checked for an ace or joker and for a pair of ten to king, so in the sorted
    // hand the first card is that ace or joker.
    const Card* top = hand[0];
    const SubHand six = Without(hand, [&](const Card* card) { return card == top; });
    const Collection sixFindings(six.View());

    if (sixFindings.straightResult.type != Type::None) {
        const HandResult& straight = sixFindings.straightResult;
        // The top card is joined by the highest card the straight does not use. Ac Kh Kd Qs Jc Th
        // 9d keeps a king-high straight and sends the spare king down with the ace.
        for (const Card* card : hand) {
            if (card != top && !straight.ContainsCardGID(card->GlobalId()))
                return Pair(top->GlobalId(), card->GlobalId());
        }
        return GlobalIdList{top->GlobalId()};
    }
    if (sixFindings.flushResult.type != Type::None) {
        // The whole hand's flush is preferred because it may include the top card, and its size
        // decides which cards can be spared.
        const GlobalIdList& flush = whole.flushResult.type != Type::None
                                        ? whole.flushResult.firstGlobalIDs
                                        : sixFindings.flushResult.firstGlobalIDs;
        const Card* flushFirst = CardWithId(hand, flush.front());
        const CardSuit flushSuit = flushFirst ? flushFirst->Suit() : CardSuit::None;
        const SubHand offSuit =
            Without(hand, [&](const Card* card) { return card->Suit() == flushSuit; });
        if (flush.size() >= 7) return Pair(hand[0]->GlobalId(), hand[1]->GlobalId());
        // One flush card can be spared: As Ks Kh Ts 8s 6s 2s sets As Kh and leaves five spades
        // high.
        if (flush.size() == 6 && offSuit.Size() > 0) {
            const Card* highest = HighestOf(hand, flush);
            return Pair(highest->GlobalId(), offSuit[0]->GlobalId());
        }
        // A flush of five has none to spare, so the two cards of other suits go low, as Ad Jh do
        // in Ad Js Jh Ts 8s 6s 2s.
        return offSuit.FirstTwoIds();
    }
    // Without the top card no straight or flush is left, so it is given up and the pair stays
    // high: Ac Kd Qh Qd Js Tc 4h sets Ac Kd.
    const GlobalIdList& pair = duplicates.firstGlobalIDs;
    for (const Card* card : hand) {
        if (card != top && !pair.Contains(card->GlobalId()))
            return Pair(top->GlobalId(), card->GlobalId());
    }
    return GlobalIdList{top->GlobalId()};
}

GlobalIdList OnePairBesideStraight(HandView hand, const Collection& whole,
                                   const HandResult& priority, const SubHand& outside) {
    const HandResult& duplicates = whole.duplicateResult;
    const GlobalIdList& pair = duplicates.firstGlobalIDs;
    const int pairRank = GroupRank(hand, pair);

    // The best outcome is tried first: if the five cards without the pair still make a straight or
    // flush, the pair goes low at no cost, as in 9h 9d 8c 7h 6s 5d 4c.
    const SubHand five = WithoutIds(hand, pair);
    if (HoldsStraightOrFlush(Collection(five.View()))) return pair;
    const std::size_t prioritySize = priority.firstGlobalIDs.size();
    if (prioritySize >= 7) return pair;
    if (prioritySize == 6 && outside.Size() == 1 && RawRank(outside[0]) == pairRank) return pair;

    if (whole.highCardResult.type != Type::AceHigh) return outside.FirstTwoIds();
    if (pairRank >= TenRank && pairRank <= KingRank)
        return PairWithAceBesideStraight(hand, whole, duplicates);

    GlobalIdList low = outside.Ids();
    // A six-card flush leaves one card outside. X As Ks 9s 7s 4s 3h starts with 3h and adds the
    // joker, the first ace or joker in hand order, leaving five cards of the flush.
    if (pairRank == AceRank && low.size() == 1) {
        for (const Card* card : hand) {
            if (IsAceOrJoker(card) && !low.Contains(card->GlobalId())) {
                low.push_back(card->GlobalId());
                break;
            }
        }
    }
    return low;
}

GlobalIdList ThreeOfAKindBesideStraight(HandView hand, const HandResult& priority,
                                        const SubHand& outside) {
    // A six-card flush such as X As Ks 9s 7s 4s beside Ah leaves one card outside, so the joker is
    // taken from the flush to fill the low hand.
    GlobalIdList low = outside.Ids();
    if (low.size() >= 2) return low;
    // Fill up with the highest cards of the straight or flush, the first of equal ranks.
    std::array<const Card*, GlobalIdList::Capacity> byRank{};
    std::size_t count = 0;
    for (std::int32_t id : priority.firstGlobalIDs)
        if (const Card* card = CardWithId(hand, id)) byRank[count++] = card;
    // An insertion sort on raw rank, so the order of ids in the result does not matter; the strict
    // comparison keeps equal ranks in their listed order.
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = i; j > 0 && RawRank(byRank[j]) > RawRank(byRank[j - 1]); --j)
            std::swap(byRank[j], byRank[j - 1]);
    }
    for (std::size_t i = 0; i < count && low.size() < 2; ++i) low.push_back(byRank[i]->GlobalId());
    return low;
}

// No group beside the straight or flush: its highest card heads the low hand when the other
// six still hold a straight or flush.
GlobalIdList NoGroupBesideStraight(HandView hand, const HandResult& priority,
                                   const SubHand& outside) {
    const Card* highest = HighestOf(hand, priority.firstGlobalIDs);
    if (highest) {
        const SubHand six = Without(hand, [&](const Card* card) { return card == highest; });
        const Collection sixFindings(six.View());
        if (HoldsStraightOrFlush(sixFindings)) {
            const GlobalIdList& kept = PriorityResult(sixFindings).firstGlobalIDs;
            for (std::size_t i = 0; i < six.Size(); ++i) {
                bool inFive = false;
                // Five cards are enough for the high hand, so any id after the fifth is free to go
                // low. In As Ks Qh 9s 7s 4s 2s the ace leaves, the five other spades stay, and Qh
                // joins the ace.
                for (std::size_t k = 0; k < kept.size() && k < 5; ++k)
                    inFive = inFive || kept[k] == six[i]->GlobalId();
                if (!inFive) return Pair(six[i]->GlobalId(), highest->GlobalId());
            }
        }
    }
    // Reached when giving up the highest card would break the straight or flush: Ts 9d 8c 7h 6s Kd
    // 2c keeps the straight and sets Kd 2c.
    return outside.FirstTwoIds();
}

GlobalIdList StraightOrFlush(HandView hand, const Collection& whole) {
    const HandResult& duplicates = whole.duplicateResult;
    const HandResult& priority = PriorityResult(whole);
    const SubHand outside = WithoutIds(hand, priority.firstGlobalIDs, priority.secondGlobalIDs);

    switch (duplicates.type) {
        case Type::Pair:
            return OnePairBesideStraight(hand, whole, priority, outside);
        case Type::TwoPair:
            return TwoPairs(hand, duplicates);
        case Type::ThreeOfAKind:
            return ThreeOfAKindBesideStraight(hand, priority, outside);
        case Type::FullHouse:
            return FullHouse(hand, duplicates, outside);
        default:
            return NoGroupBesideStraight(hand, priority, outside);
    }
}

}  // namespace

// Five aces and four of a kind must be tested before straights, because the joker can serve both:
// X Ah Ad Ac Kh Qd Js counts as four aces and also holds an ace-high straight, and the four
// decides.
GlobalIdList HouseWayReference::GetLowHandCardIndices(HandView hand) {
    // The rule is defined for a dealt hand only; anything else gets no low cards.
    if (hand.size() != 7) return {};
    const Collection whole(hand);
    const HandResult& duplicates = whole.duplicateResult;
    if (duplicates.type == Type::FBFiveAces) return FiveAces(hand, duplicates);
    if (duplicates.type == Type::FourOfAKind) return FourOfAKind(hand, duplicates);
    if (HoldsStraightOrFlush(whole)) return StraightOrFlush(hand, whole);
    return NoStraightOrFlush(hand, duplicates);
}

}  // namespace paigow::cards
