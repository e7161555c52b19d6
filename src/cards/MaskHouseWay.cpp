#include "cards/MaskHouseWay.h"

#include <array>
#include <cstddef>
#include <utility>

#include "cards/CardCombination.h"
#include "cards/CompactHouseWay.h"
#include "cards/HouseWayRankTable.h"
#include "cards/RankMultiset.h"

namespace paigow::cards {

namespace {
// The compact house way has helpers of the same names, and the library compiles several files
// as one unit.
namespace mask_house_way {

// A sub-hand: some of the hand's bits. Its first card is its highest bit.
using Bits = std::uint64_t;
using Type = CardCombination::Type;

constexpr int Two = 2;
constexpr int Ten = 10;
constexpr int King = 13;
constexpr int Ace = 14;
constexpr int NoSuit = 4;
constexpr Bits Joker = CardMask::JokerBit;
constexpr Bits AcesAndJoker = CardMask::RankNibble(Ace) | Joker;

Bits First(Bits set) {
    return CardMask::Highest(set);
}
int Count(Bits set) {
    return CardMask::Count(set);
}
Bits FirstOf(Bits set, int n) {
    return CardMask::FirstOf(set, n);
}
int RankAt(Bits bit) {
    return CardMask::RankOfIndex(CardMask::HighestIndex(bit));
}
int GroupRankAt(Bits bit) {
    const int rank = RankAt(bit);
    return rank == CardMask::JokerRank ? Ace : rank;
}
Bits OfGroup(Bits set, int rank) {
    return set & (rank == Ace ? AcesAndJoker : CardMask::RankNibble(rank));
}

// The five-card straights in the order they are tried, each as its ranks in reporting order.
constexpr int StraightRanks[10][5] = {
    {14, 13, 12, 11, 10}, {14, 2, 3, 4, 5}, {13, 12, 11, 10, 9}, {12, 11, 10, 9, 8},
    {11, 10, 9, 8, 7},    {10, 9, 8, 7, 6}, {9, 8, 7, 6, 5},     {8, 7, 6, 5, 4},
    {7, 6, 5, 4, 3},      {6, 5, 4, 3, 2},
};

// The same patterns as rank sets (bit r - 2 for rank r).
constexpr std::array<std::uint32_t, 10> StraightSets = [] {
    std::array<std::uint32_t, 10> sets{};
    for (std::size_t i = 0; i < sets.size(); ++i)
        for (int rank : StraightRanks[i]) sets[i] |= 1u << (rank - Two);
    return sets;
}();

// [joker][rank set]: the first pattern the ranks fill, the joker standing in for one missing
// rank; -1 when none.
constexpr auto StraightIndexTable = [] {
    std::array<std::array<std::int8_t, 1u << 13>, 2> table{};
    for (std::size_t joker = 0; joker < 2; ++joker) {
        for (std::uint32_t ranks = 0; ranks < (1u << 13); ++ranks) {
            std::int8_t found = -1;
            for (std::size_t i = 0; i < StraightSets.size() && found < 0; ++i) {
                const int taken = CardMask::Count(ranks & StraightSets[i]);
                if (taken == 5 || (joker != 0 && taken == 4)) found = static_cast<std::int8_t>(i);
            }
            table[joker][ranks] = found;
        }
    }
    return table;
}();

// A group of equal ranks as the group evaluator reports it.
struct Groups {
    Type type = Type::None;
    Bits first = 0;
    Bits second = 0;
};

// A straight, flush or straight flush: its cards, the first five of its list, and its size.
struct Run {
    bool found = false;
    Bits cards = 0;
    Bits firstFive = 0;
    int size = 0;
};

// Marker bit 4 x (r - 2) + 3 for every rank r with at least `size` cards.
constexpr Bits GroupsOfAtLeast(Bits counts, Bits size) {
    return (counts + 0x1111111111111111ull * (8 - size)) & 0x8888888888888888ull;
}
int LowestMarkedRank(Bits markers) {
    return __builtin_ctzll(markers) / 4 + Two;
}

class Hand {
public:
    explicit Hand(const MaskHand& hand)
        : all(hand.cards), suits(hand.suits), mostCommonSuit(MostCommonSuitOf(hand)) {}

    Bits All() const { return all; }
    int SuitAt(Bits bit) const {
        for (int s = 0; s < NoSuit; ++s)
            if ((suits[static_cast<std::size_t>(s)] & bit) != 0) return s;
        return NoSuit;
    }

    Groups GroupsOf(Bits set) const {
        Groups groups;
        const Bits counts = CardMask::GroupCounts(set);
        if (const Bits four = GroupsOfAtLeast(counts, 4); four != 0) {
            const int rank = LowestMarkedRank(four);
            const Bits cards = OfGroup(set, rank);
            groups.type = Count(cards) == 5 ? Type::FBFiveAces : Type::FourOfAKind;
            groups.first = cards;
            return groups;
        }
        const Bits threes = GroupsOfAtLeast(counts, 3);
        const Bits pairs = GroupsOfAtLeast(counts, 2) & ~threes;
        if (threes != 0) {
            const int three = LowestMarkedRank(threes);
            const bool secondThree = (threes & (threes - 1)) != 0;
            groups.first = OfGroup(set, three);
            if (secondThree || pairs == 0) {
                groups.type = Type::ThreeOfAKind;
            } else {
                groups.type = Type::FullHouse;
                groups.second = OfGroup(set, LowestMarkedRank(pairs));
            }
        } else if (pairs != 0) {
            const int pair = LowestMarkedRank(pairs);
            const Bits others = pairs & (pairs - 1);
            if (others != 0) {
                groups.type = Type::TwoPair;
                groups.first = OfGroup(set, LowestMarkedRank(others));
                groups.second = OfGroup(set, pair);
            } else {
                groups.type = Type::Pair;
                groups.first = OfGroup(set, pair);
            }
        }
        return groups;
    }

    static bool HasJoker(Bits set) { return (set & Joker) != 0; }
    // Every card of the suit; the joker belongs to none.
    Bits SuitCards(int suit) const { return suits[static_cast<std::size_t>(suit)]; }

    // The suit a flush or straight flush of the sub-hand can be in. A sub-hand's most common
    // suit may differ from the hand's only where no suit of the sub-hand holds four cards, and
    // then neither makes a flush (four cards need the joker beside them, and three with it are
    // still short); of seven cards only one suit can hold four. So the hand's suit, counted
    // once, serves every sub-hand.
    int FlushSuit() const { return mostCommonSuit; }

    Run Flush(Bits set) const {
        Run run;
        const Bits suited = set & suits[static_cast<std::size_t>(FlushSuit())];
        const int n = Count(suited);
        const bool joker = HasJoker(set);
        if (n < 5 && !(n == 4 && joker)) return run;
        run.found = true;
        run.cards = suited | (joker ? Joker : 0);
        run.size = n + (joker ? 1 : 0);
        // The list is the suited cards from high to low, then the joker.
        run.firstFive = n >= 5 ? FirstOf(suited, 5) : run.cards;
        return run;
    }

    // The first pattern the cards fill, the joker standing in for one missing rank; per rank
    // the first card in hand order is taken.
    Run Straight(Bits set, bool suitedOnly) const {
        Run run;
        const Bits candidates =
            suitedOnly ? set & suits[static_cast<std::size_t>(FlushSuit())] : set;
        const int index = StraightIndexTable[HasJoker(set) ? 1 : 0][CardMask::RankSet(candidates)];
        if (index < 0) return run;
        run.found = true;
        int taken = 0;
        for (int rank : StraightRanks[static_cast<std::size_t>(index)]) {
            const Bits ofRank = candidates & CardMask::RankNibble(rank);
            if (ofRank != 0) {
                run.cards |= First(ofRank);
                ++taken;
            }
        }
        if (taken < 5) run.cards |= Joker;
        run.size = 5;
        run.firstFive = run.cards;
        return run;
    }

    // The straight flush if there is one, else the flush, else the straight.
    Run Priority(Bits set) const {
        const Run straightFlush = Straight(set, true);
        if (straightFlush.found) return straightFlush;
        const Run flush = Flush(set);
        if (flush.found) return flush;
        return Straight(set, false);
    }

    bool HoldsStraightOrFlush(Bits set) const {
        return Straight(set, true).found || Flush(set).found || Straight(set, false).found;
    }

private:
    static int MostCommonSuitOf(const MaskHand& hand) {
        int best = 0;
        int bestCount = Count(hand.cards & hand.suits[0]);
        for (int s = 1; s < NoSuit; ++s) {
            const int n = Count(hand.cards & hand.suits[static_cast<std::size_t>(s)]);
            if (n > bestCount) {
                best = s;
                bestCount = n;
            }
        }
        return best;
    }

    Bits all;
    std::array<Bits, 4> suits;
    int mostCommonSuit;
};

using Low = MaskHouseWay::Low;

// Cards named as a set: in hand order.
Low Ids(Bits set) {
    return {set, false};
}
// Two cards named one by one, in this order.
Low Ids(Bits first, Bits second) {
    return {first | second, first < second};
}

class Setter {
public:
    explicit Setter(const Hand& cards) : hand(cards), all(cards.All()) {}

    Low Set() const {
        const Groups groups = hand.GroupsOf(all);
        if (groups.type == Type::FBFiveAces) return FiveAces(groups);
        if (groups.type == Type::FourOfAKind) return FourOfAKind(groups);
        const Run priority = hand.Priority(all);
        if (priority.found) return StraightOrFlush(groups, priority);
        return NoStraightOrFlush(groups);
    }

private:
    static int GroupRank(Bits group) { return GroupRankAt(First(group)); }

    Low FiveAces(const Groups& groups) const {
        const Bits rest = all & ~groups.first;
        if (Count(rest) == 2 && RankAt(First(rest)) == King &&
            hand.GroupsOf(rest).type == Type::Pair) {
            return Ids(rest);
        }
        return Ids(FirstOf(groups.first, 2));
    }

    Low FourOfAKind(const Groups& groups) const {
        const Bits rest = all & ~groups.first;
        const Groups restGroups = hand.GroupsOf(rest);
        const int quadRank = GroupRank(groups.first);
        if (restGroups.type == Type::Pair || restGroups.type == Type::ThreeOfAKind) {
            if (quadRank != Ace) return Ids(FirstOf(restGroups.first, 2));
            if (RankAt(First(restGroups.first)) == King)
                return Ids(FirstOf(rest & CardMask::RankNibble(King), 2));
            return Ids(FirstOf(groups.first, 2));
        }
        if (quadRank < 7) return Ids(FirstOf(rest, 2));
        if (quadRank <= Ten && (rest & AcesAndJoker) != 0) return Ids(FirstOf(rest, 2));
        return Ids(FirstOf(groups.first, 2));
    }

    Low TwoPairs(const Groups& groups) const {
        const Bits rest = all & ~groups.first & ~groups.second;
        const Groups restGroups = hand.GroupsOf(rest);
        if (restGroups.type == Type::Pair) {
            Bits best = groups.first;
            if (GroupRank(groups.second) > GroupRank(best)) best = groups.second;
            if (GroupRank(restGroups.first) > GroupRank(best)) best = restGroups.first;
            return Ids(best);
        }
        const int higherRank = GroupRank(groups.first);
        const int topSingle = rest != 0 ? RankAt(First(rest)) : 0;
        bool keepTogether = false;
        if (higherRank <= 6) {
            keepTogether = topSingle >= King;
        } else if (higherRank <= Ten) {
            keepTogether = topSingle >= Ace;
        }
        return Ids(keepTogether ? FirstOf(rest, 2) : groups.second);
    }

    Low ThreeOfAKindNoStraight(const Groups& groups) const {
        const Bits rest = all & ~groups.first;
        const Groups restGroups = hand.GroupsOf(rest);
        if (restGroups.type == Type::ThreeOfAKind) {
            if (GroupRank(restGroups.first) > GroupRank(groups.first))
                return Ids(FirstOf(restGroups.first, 2));
            return Ids(FirstOf(groups.first, 2));
        }
        if (GroupRank(groups.first) == Ace && rest != 0)
            return Ids(First(groups.first), First(rest));
        return Ids(FirstOf(rest, 2));
    }

    Low FullHouse(const Groups& groups, Bits others) const {
        const int pairRank = GroupRank(groups.second);
        const Groups othersGroups = hand.GroupsOf(others);
        if (othersGroups.type == Type::Pair) {
            if (RankAt(First(othersGroups.first)) < pairRank) return Ids(groups.second);
            return Ids(othersGroups.first);
        }
        if (pairRank == Two && (others & AcesAndJoker) != 0 &&
            (others & CardMask::RankNibble(King)) != 0)
            return Ids(FirstOf(others, 2));
        return Ids(groups.second);
    }

    Low NoStraightOrFlush(const Groups& groups) const {
        switch (groups.type) {
            case Type::Pair:
                return Ids(FirstOf(all & ~groups.first, 2));
            case Type::TwoPair:
                return TwoPairs(groups);
            case Type::ThreeOfAKind:
                return ThreeOfAKindNoStraight(groups);
            case Type::FullHouse:
                return FullHouse(groups, all & ~groups.first & ~groups.second);
            default:
                // The second and third cards.
                return Ids(FirstOf(all & ~First(all), 2));
        }
    }

    Low PairWithAce(const Groups& groups) const {
        const Bits top = First(all);
        const Bits six = all & ~top;
        const Run sixStraight = hand.Straight(six, false);
        if (sixStraight.found) {
            const Bits rest = six & ~sixStraight.cards;
            if (rest != 0) return Ids(top, First(rest));
            return Ids(top);
        }
        const Run sixFlush = hand.Flush(six);
        if (sixFlush.found) {
            const Run wholeFlush = hand.Flush(all);
            const Run& flush = wholeFlush.found ? wholeFlush : sixFlush;
            // The suit of the list's first card: a suited card, unless the list is the joker.
            const Bits suitedInList = flush.cards & ~Joker;
            const int flushSuit = suitedInList != 0 ? hand.SuitAt(First(suitedInList)) : NoSuit;
            Bits offSuit = all & ~Joker;
            if (flushSuit != NoSuit) offSuit = all & ~hand.SuitCards(flushSuit);
            if (flush.size >= 7) return Ids(FirstOf(all, 2));
            if (flush.size == 6 && offSuit != 0) return Ids(First(flush.cards), First(offSuit));
            return Ids(FirstOf(offSuit, 2));
        }
        const Bits rest = six & ~groups.first;
        if (rest != 0) return Ids(top, First(rest));
        return Ids(top);
    }

    Low OnePairBesideStraight(const Groups& groups, const Run& priority, Bits outside) const {
        const int pairRank = GroupRank(groups.first);
        if (hand.HoldsStraightOrFlush(all & ~groups.first)) return Ids(groups.first);
        if (priority.size >= 7) return Ids(groups.first);
        if (priority.size == 6 && Count(outside) == 1 && RankAt(First(outside)) == pairRank)
            return Ids(groups.first);
        if ((all & AcesAndJoker) == 0) return Ids(FirstOf(outside, 2));
        if (pairRank >= Ten && pairRank <= King) return PairWithAce(groups);
        Bits low = outside;
        if (pairRank == Ace && Count(low) == 1) {
            const Bits aces = all & ~low & AcesAndJoker;
            if (aces != 0) low |= First(aces);
        }
        return Ids(low);
    }

    Low StraightOrFlush(const Groups& groups, const Run& priority) const {
        const Bits outside = all & ~priority.cards;
        switch (groups.type) {
            case Type::Pair:
                return OnePairBesideStraight(groups, priority, outside);
            case Type::TwoPair:
                return TwoPairs(groups);
            case Type::ThreeOfAKind: {
                if (Count(outside) >= 2) return Ids(outside);
                // The highest cards of the straight or flush; its ranks differ, so hand order.
                return Ids(outside | FirstOf(priority.cards, 2 - Count(outside)));
            }
            case Type::FullHouse:
                return FullHouse(groups, outside);
            default: {
                const Bits highest = First(priority.cards);
                const Bits six = all & ~highest;
                const Run kept = hand.Priority(six);
                if (kept.found) {
                    const Bits spare = six & ~kept.firstFive;
                    if (spare != 0) return Ids(First(spare), highest);
                }
                return Ids(FirstOf(outside, 2));
            }
        }
    }

    const Hand& hand;
    Bits all;
};

}  // namespace mask_house_way
}  // namespace

MaskHouseWay::Low MaskHouseWay::LowCards(const MaskHand& hand) {
    const mask_house_way::Hand cards(hand);
    return mask_house_way::Setter(cards).Set();
}

namespace {
namespace mask_house_way {

constexpr std::size_t HandSize = 7;
constexpr std::uint64_t EveryByte = 0x0101010101010101ull;
constexpr std::uint64_t LowSevenBits = 0x7F7F7F7F7F7F7F7Full;

// What one card adds to the count of every suit (one byte per suit), by its mask index. The
// joker, whose suit is none, counts in every suit: with it a flush needs four cards of a suit
// instead of five, so every hand that may hold a flush shows a suit byte of five.
constexpr auto SuitSteps = [] {
    std::array<std::uint32_t, 64> steps{};
    for (std::size_t index = 0; index < static_cast<std::size_t>(CardMask::JokerIndex); ++index)
        steps[index] = 1u << (8 * (index & 3));
    steps[CardMask::JokerIndex] = 0x01010101u;
    return steps;
}();
// A card no deck holds has the bit above every card, which sends the hand to the list rules.
constexpr std::uint64_t NoCardBit = std::uint64_t{1} << Card::NoMaskIndex;
// Each card's bit by its mask index: a load costs less than a shift by a register, which
// needs the count register.
constexpr auto BitSteps = [] {
    std::array<std::uint64_t, 64> bits{};
    for (std::size_t index = 0; index < bits.size(); ++index)
        bits[index] = std::uint64_t{1} << index;
    return bits;
}();

// One pass over the cards with no step waiting on the one before: the canonical mask (by or,
// and by sum, which differ when a card comes twice), the count of every suit, and the mask
// index of every card by position (one byte each, the eighth byte matching none). Every
// instruction here is paid on every hand.
struct CardScan {
    std::uint64_t cards = 0;
    std::uint64_t sum = 0;
    std::uint32_t suitCounts = 0;
    std::uint64_t indices = std::uint64_t{0xFF} << (8 * HandSize);

    // A card twice, or a rank and suit no deck holds.
    bool Usual() const { return cards == sum && (cards & NoCardBit) == 0; }
    // Usual, and no suit byte of five: no flush, even with the joker, which counts in every
    // suit. One test for all, so that nothing of the scan waits past a branch.
    bool RanksAlone() const {
        return ((cards ^ sum) | (cards & NoCardBit) | ((suitCounts + 0x7B7B7B7Bu) & 0x80808080u)) ==
               0;
    }
    // The kind of every card (RankMultiset: mask index / 4), one byte each; the eighth byte
    // matches no kind.
    std::uint64_t Kinds() const { return (indices >> 2) & 0x3F3F3F3F3F3F3F3Full; }

    // Unrolled, so that every shift is by a constant and no card waits on a loop counter.
    static CardScan Of(HandView dealtHand) {
        return OfEach(dealtHand, std::make_index_sequence<HandSize>{});
    }

private:
    template <std::size_t Position>
    void Add(const Card& card) {
        const std::uint8_t index = card.MaskIndex();
        const std::uint64_t bit = BitSteps[index];
        cards |= bit;
        sum += bit;
        suitCounts += SuitSteps[index];
        indices |= static_cast<std::uint64_t>(index) << (8 * Position);
    }
    template <std::size_t... Position>
    static CardScan OfEach(HandView dealtHand, std::index_sequence<Position...>) {
        CardScan scan;
        (scan.Add<Position>(*dealtHand[Position]), ...);
        return scan;
    }
};

// [positions][place]: the place-th (0 = the first) of a set of positions, one bit each.
constexpr auto NthPosition = [] {
    std::array<std::array<std::uint8_t, 4>, 1u << HandSize> nth{};
    for (std::uint32_t positions = 0; positions < nth.size(); ++positions) {
        std::size_t place = 0;
        for (std::uint8_t position = 0; position < HandSize; ++position)
            if ((positions >> position & 1u) != 0 && place < 4) nth[positions][place++] = position;
    }
    return nth;
}();

// The position in the hand of the place-th card (0 = the first dealt) of this kind, from the
// kinds of the seven cards, one byte each, the eighth byte matching none. No branch: which
// place the rule takes varies from hand to hand.
inline std::size_t PositionOf(std::uint64_t kinds, unsigned kind, unsigned place) {
    // A byte of the kind turns zero; the top bit of every zero byte is set, exactly (no carry
    // crosses a byte).
    const std::uint64_t x = kinds ^ (EveryByte * kind);
    const std::uint64_t hits = ~(((x & LowSevenBits) + LowSevenBits) | x | LowSevenBits);
    // Gathers the top bit of byte i into bit 56 + i: the partial products of the multiply
    // never meet, so no carry disturbs the top byte.
    constexpr std::uint64_t Gather = 0x0102040810204080ull;
    const auto positions = static_cast<std::size_t>(((hits >> 7) * Gather) >> 56) & 0x7F;
    return NthPosition[positions][place];
}

// The two ways out of the table's path stay out of line, so the hands that take the table pay
// for none of their registers.
[[gnu::noinline, gnu::cold]] GlobalIdList ByTheListRules(HandView dealtHand) {
    std::array<const Card*, HandSize> sorted{};
    for (std::size_t i = 0; i < HandSize; ++i) sorted[i] = dealtHand[i];
    CardCombination::SortHand(std::span<const Card*>(sorted));
    return CompactHouseWay::GetLowHandCardIndices(HandView(sorted.data(), sorted.size()));
}

// A hand that may hold a flush: the suits are read, and between cards of equal rank the
// dealing order decides, so each card takes the slot of its place in dealing order.
[[gnu::noinline]] GlobalIdList BySlotsInDealingOrder(HandView dealtHand, std::uint64_t kinds) {
    MaskHand hand;
    std::array<int, HandSize> index{};
    std::uint64_t counts = 0;  // four bits per kind
    for (std::size_t i = 0; i < HandSize; ++i) {
        const auto kind = static_cast<int>((kinds >> (8 * i)) & 0xFF);
        const auto place = static_cast<int>((counts >> (4 * kind)) & 3);
        counts += std::uint64_t{1} << (4 * kind);
        // The first card of a rank takes its highest slot, so it comes first in hand order.
        index[i] = kind == 13 ? CardMask::JokerIndex : 4 * kind + 3 - place;
        const std::uint64_t bit = std::uint64_t{1} << index[i];
        hand.cards |= bit;
        if (kind != 13) hand.suits[dealtHand[i]->MaskIndex() & 3u] |= bit;
    }
    const MaskHouseWay::Low low = MaskHouseWay::LowCards(hand);
    GlobalIdList ids;
    for (Bits rest = low.cards; rest != 0;) {
        const int at = CardMask::HighestIndex(rest);
        rest ^= std::uint64_t{1} << at;
        for (std::size_t i = 0; i < HandSize; ++i)
            if (index[i] == at) ids.push_back(dealtHand[i]->GlobalId());
    }
    if (low.laterFirst && ids.size() == 2) return GlobalIdList{ids[1], ids[0]};
    return ids;
}

}  // namespace mask_house_way
}  // namespace

GlobalIdList MaskHouseWay::GetLowHandCardIndices(HandView dealtHand) {
    if (dealtHand.size() != mask_house_way::HandSize) return {};
    const mask_house_way::CardScan scan = mask_house_way::CardScan::Of(dealtHand);
    if (scan.RanksAlone()) {
        // No suit is read: the ranks alone pick the low cards, by rank and place in dealing
        // order.
        const std::uint16_t low =
            HouseWayRankTable::Shared().LowCards(RankMultiset::OfSeven(scan.cards));
        if (low != 0) {
            const std::uint64_t kinds = scan.Kinds();
            const std::size_t first = mask_house_way::PositionOf(kinds, (low >> 2) & 0xF, low & 3);
            const std::size_t second =
                mask_house_way::PositionOf(kinds, (low >> 10) & 0xF, (low >> 8) & 3);
            return GlobalIdList{dealtHand[first]->GlobalId(), dealtHand[second]->GlobalId()};
        }
    }
    // A card twice or outside the deck: the list-based house way reads any hand.
    if (!scan.Usual()) return mask_house_way::ByTheListRules(dealtHand);
    return mask_house_way::BySlotsInDealingOrder(dealtHand, scan.Kinds());
}

}  // namespace paigow::cards
