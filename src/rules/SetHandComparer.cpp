/*
 * Decides the low and the high hand independently from the classes already recorded for both
 * sides. A difference in class settles a hand at once; equal classes go to a tie-break picked by
 * class: group ranks, the top of a straight, or card by card. Each tie-break reduces to ByRank on
 * two integers and stops at the first difference, so a copy comes back only when every step is
 * level. Nothing is kept between calls, and the recorded classes are taken as given.
 */
#include "rules/SetHandComparer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace paigow::rules {

namespace {

using cards::Card;
using cards::CardCombination;
using cards::CardList;
using cards::CardPtr;
using cards::CardType;
using cards::GlobalIdList;
using Type = CardCombination::Type;
using Winner = SetHandComparer::Winner;

constexpr int AceRank = static_cast<int>(CardType::Ace);
constexpr int FiveRank = static_cast<int>(CardType::Five);
constexpr int StraightLength = 5;

int Rank(const Card& card) {
    return static_cast<int>(CardCombination::CardTypeNormalizer(card.Type()));
}

Winner ByRank(int player, int dealer) {
    if (player > dealer) return Winner::Player;
    if (player < dealer) return Winner::Dealer;
    return Winner::Copy;
}

// Both hands are sorted by rank value from high to low, so the joker is compared
// in first position, as an ace.
Winner CardByCard(const CardList& player, const CardList& dealer) {
    // Cards beyond the shorter hand are ignored, and two empty lists are a copy.
    const std::size_t count = std::min(player.size(), dealer.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Winner winner = ByRank(Rank(*player[i]), Rank(*dealer[i]));
        if (winner != Winner::Copy) return winner;
    }
    return Winner::Copy;
}

// The pointer belongs to the hand's list, so it must not outlive that list. Null means the id is
// not in the hand.
const Card* FindById(const CardList& hand, std::int32_t globalId) {
    for (const CardPtr& card : hand)
        if (card->GlobalId() == globalId) return card.get();
    return nullptr;
}

// The rank of a group's first card; 0 for an empty group, so a malformed record
// loses the comparison instead of reading past the hand.
int GroupRank(const CardList& hand, const GlobalIdList& group) {
    if (group.empty()) return 0;
    const Card* card = FindById(hand, group.front());
    return card != nullptr ? Rank(*card) : 0;
}

CardList Kickers(const CardList& hand, const CardCombination::HandResult& groups) {
    CardList kickers;
    for (const CardPtr& card : hand)
        if (!groups.ContainsCardGID(card->GlobalId())) kickers.push_back(card);
    // CardByCard compares position by position, so the leftover cards must be sorted again here.
    // The sort works on the local list and leaves the hand's own order alone.
    CardCombination::SortHand(kickers);
    return kickers;
}

// With K K 5 5 9 against K K 5 5 7 the main groups tie at 13, the second at 5, and the kickers
// decide 9 over 7 for the player. For single groups both second ranks are 0, which ties and falls
// through to the kickers.
Winner CompareGroups(const CardList& player, const CardList& dealer, bool compareKickers) {
    const CardCombination::HandResult playerGroups =
        CardCombination::TypeDuplicateEvaluator(player);
    const CardCombination::HandResult dealerGroups =
        CardCombination::TypeDuplicateEvaluator(dealer);
    Winner winner = ByRank(GroupRank(player, playerGroups.firstGlobalIDs),
                           GroupRank(dealer, dealerGroups.firstGlobalIDs));
    if (winner != Winner::Copy) return winner;
    winner = ByRank(GroupRank(player, playerGroups.secondGlobalIDs),
                    GroupRank(dealer, dealerGroups.secondGlobalIDs));
    if (winner != Winner::Copy || !compareKickers) return winner;
    return CardByCard(Kickers(player, playerGroups), Kickers(dealer, dealerGroups));
}

bool IsGroupClass(Type type) {
    return type == Type::Pair || type == Type::TwoPair || type == Type::ThreeOfAKind ||
           type == Type::FourOfAKind;
}

bool IsStraightClass(Type type) {
    switch (type) {
        case Type::Straight:
        case Type::WheelStraight:
        case Type::BroadwayStraight:
        case Type::StraightFlush:
        case Type::WheelStraightFlush:
        case Type::RoyalFlush:
            return true;
        default:
            return false;
    }
}

}  // namespace

SetHandComparer::Result SetHandComparer::Compare(const cards::CardCombinationData& player,
                                                 const cards::CardCombinationData& dealer) {
    return {CompareLowHands(player, dealer), CompareHighHands(player, dealer)};
}

SetHandComparer::Winner SetHandComparer::CompareLowHands(const cards::CardCombinationData& player,
                                                         const cards::CardCombinationData& dealer) {
    // The numeric order of the class enum is the ranking itself, so reordering its values would
    // change who wins.
    const Winner byClass =
        ByRank(static_cast<int>(player.lowHandType), static_cast<int>(dealer.lowHandType));
    if (byClass != Winner::Copy) return byClass;
    return CardByCard(player.lowHand, dealer.lowHand);
}

SetHandComparer::Winner SetHandComparer::CompareHighHands(
    const cards::CardCombinationData& player, const cards::CardCombinationData& dealer) {
    // Past the class check both hands share this type, so the player's type picks the tie-break
    // for both.
    const Type type = player.highHandType;
    const Winner byClass = ByRank(static_cast<int>(type), static_cast<int>(dealer.highHandType));
    if (byClass != Winner::Copy) return byClass;
    if (IsGroupClass(type)) return CompareGroups(player.highHand, dealer.highHand, true);
    if (type == Type::FullHouse) return CompareGroups(player.highHand, dealer.highHand, false);
    if (IsStraightClass(type)) {
        return ByRank(StraightTopRank(type, player.highHand),
                      StraightTopRank(type, dealer.highHand));
    }
    return CardByCard(player.highHand, dealer.highHand);
}

int SetHandComparer::StraightTopRank(cards::CardCombination::Type type, const CardList& hand) {
    // The wheel's ace would otherwise count as 14: no window below holds both 2 and 14, so the
    // fallback would return 14 instead of five.
    if (type == Type::WheelStraight || type == Type::WheelStraightFlush) return FiveRank;
    // Which ranks the natural cards hold; the joker fills the one gap, and the
    // evaluator tries the highest straights first, so it takes the highest top
    // whose five ranks cover every natural card.
    std::array<bool, AceRank + 1> held{};
    int highest = 0;
    for (const CardPtr& card : hand) {
        // The joker must not pin a rank, since it stands for whichever one is missing.
        if (card->IsJoker()) continue;
        const int rank = static_cast<int>(card->Type());
        held[static_cast<std::size_t>(rank)] = true;
        highest = std::max(highest, rank);
    }
    // Naturals 5 6 7 8 with the joker: top 10 covers 6 to 10 and misses the 5, top 9 covers 5 to 9
    // and is returned. The search ends at 6, the lowest top that is not a wheel.
    for (int top = AceRank; top >= StraightLength + 1; --top) {
        bool covered = true;
        for (int rank = 2; rank <= AceRank && covered; ++rank)
            if (held[static_cast<std::size_t>(rank)] &&
                (rank > top || rank <= top - StraightLength))
                covered = false;
        if (covered) return top;
    }
    // Reached when the natural ranks do not fit in one window of five, that is, when the hand does
    // not hold the straight its class names.
    return highest;
}

}  // namespace paigow::rules
