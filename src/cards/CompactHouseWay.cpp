/*
 * Picks the two cards of a seven-card hand that go to the low hand, working on small sets of hand
 * positions instead of card lists. Hand reads the sorted cards once into position sets by rank,
 * group and suit, and answers questions about any sub-hand with bit operations. Setter asks it
 * first for groups of equal ranks and then for a straight or flush, and follows the rule for that
 * combination. Positions stand for strength, so the input must already be in SortHand order with
 * the joker first. The tables are built at compile time, and nothing is shared between calls.
 */
#include "cards/CompactHouseWay.h"

#include <array>
#include <cstdint>

#include "cards/CardCombination.h"

namespace paigow::cards {

namespace {
// The mask house way has helpers of the same names, and the library compiles several files as
// one unit.
namespace compact_house_way {

// A set of hand positions: bit i is the i-th card in hand order. Iterating the bits from the
// lowest walks a sub-hand in hand order, so its first card is its highest.
using Positions = std::uint32_t;

constexpr int Two = 2;
constexpr int Ten = 10;
constexpr int King = 13;
constexpr int Ace = 14;
constexpr int Joker = 15;
// One past the last real suit index, and also the size of the bySuit array.
constexpr int NoSuit = 4;

// The number of set bits for each set of seven positions, so Count is one lookup: the set 0010110
// gives 3.
constexpr std::array<std::uint8_t, 128> PositionCounts = [] {
    std::array<std::uint8_t, 128> counts{};
    for (std::size_t m = 0; m < counts.size(); ++m) {
        for (std::size_t b = 0; b < 7; ++b) counts[m] += static_cast<std::uint8_t>((m >> b) & 1);
    }
    return counts;
}();

int Count(Positions set) {
    return PositionCounts[set & 0x7F];
}
// The lowest position is the highest card. The set must not be empty, as the builtin has no
// defined result for 0.
int First(Positions set) {
    return __builtin_ctz(set);
}
Positions Bit(int position) {
    return Positions{1} << position;
}
// The first n positions of the set.
Positions FirstOf(Positions set, int n) {
    Positions taken = 0;
    for (int i = 0; i < n && set != 0; ++i) {
        // Takes the lowest set bit, and the next line clears it. For the set 10110 and n = 2 this
        // gives 00110.
        taken |= set & (~set + 1);
        set &= set - 1;
    }
    return taken;
}

using Type = CardCombination::Type;

// The five-card straights in the order they are tried, each as its ranks in reporting order.
constexpr int StraightRanks[10][5] = {
    {14, 13, 12, 11, 10}, {14, 2, 3, 4, 5}, {13, 12, 11, 10, 9}, {12, 11, 10, 9, 8},
    {11, 10, 9, 8, 7},    {10, 9, 8, 7, 6}, {9, 8, 7, 6, 5},     {8, 7, 6, 5, 4},
    {7, 6, 5, 4, 3},      {6, 5, 4, 3, 2},
};

// Bit r stands for rank r here, with no shift, so the masks can be compared with the rank bits
// that FirstPatternOf receives.
constexpr std::array<std::uint32_t, 10> StraightMasks = [] {
    std::array<std::uint32_t, 10> masks{};
    for (std::size_t i = 0; i < masks.size(); ++i)
        for (int rank : StraightRanks[i]) masks[i] |= 1u << rank;
    return masks;
}();

// The index of the first pattern a rank mask (bit r for rank r) fills, without or with the
// joker standing in for one missing rank; -1 when none.
constexpr int FirstPatternOf(std::uint32_t ranks, bool joker) {
    // The order of the patterns wins over a natural five. With the joker and 9 8 7 6 5, the
    // ten-high pattern already has four ranks and is returned before the nine-high one.
    for (std::size_t i = 0; i < StraightMasks.size(); ++i) {
        int taken = 0;
        for (std::uint32_t m = ranks & StraightMasks[i]; m != 0; m &= m - 1) ++taken;
        if (taken == 5 || (joker && taken == 4)) return static_cast<int>(i);
    }
    return -1;
}

// [joker][ranks >> 2]: the pattern index for every set of ranks two to ace.
constexpr auto StraightIndexTable = [] {
    // Ranks two to ace are bits 2 to 14, so shifting by two leaves 13 bits and 8192 entries for
    // each joker state. The joker's own bit must not be in the rank mask, or the index would run
    // past the table.
    std::array<std::array<std::int8_t, 1u << 13>, 2> table{};
    for (std::size_t joker = 0; joker < 2; ++joker)
        for (std::uint32_t m = 0; m < (1u << 13); ++m)
            table[joker][m] = static_cast<std::int8_t>(FirstPatternOf(m << 2, joker != 0));
    return table;
}();

// A group of equal ranks as the group evaluator reports it.
struct Groups {
    // For two pairs first is the higher pair and second the lower; for a full house first is the
    // three and second the pair. The joker counts among the aces in these sets.
    Type type = Type::None;
    Positions first = 0;
    Positions second = 0;
};

// A straight, flush or straight flush: its cards, the first five of its list, and the first
// card of the list.
struct Run {
    // A flush can hold six or seven cards, so cards and firstFive may differ; for a straight they
    // are the same.
    bool found = false;
    Positions cards = 0;
    Positions firstFive = 0;
    int size = 0;
};

// The sorted hand as position sets. It is filled once by the constructor and not changed
// afterwards; the methods take any subset of the positions and intersect it with these sets.
class Hand {
public:
    explicit Hand(HandView sorted) {
        for (std::size_t i = 0; i < sorted.size() && i < 7; ++i) {
            const Card* card = sorted[i];
            const int position = static_cast<int>(i);
            rank[i] = static_cast<int>(card->Type());
            suit[i] = static_cast<int>(card->Suit());
            id[i] = card->GlobalId();
            byRank[static_cast<std::size_t>(rank[i])] |= Bit(position);
            // The joker is kept apart in byRank but joins the aces in byGroup, so a joker and an
            // ace are a pair for the group rules while straights still see a wild card.
            const int grouped = rank[i] == Joker ? Ace : rank[i];
            byGroup[static_cast<std::size_t>(grouped)] |= Bit(position);
            // A card without a suit stays out of bySuit, so the joker has to be added to a flush
            // separately.
            if (suit[i] < NoSuit) bySuit[static_cast<std::size_t>(suit[i])] |= Bit(position);
            all |= Bit(position);
        }
        // Looks at position 0 alone, which is enough because the joker sorts above the aces; in an
        // unsorted hand it would be missed.
        jokerAt = rank[0] == Joker ? Bit(0) : 0;
    }

    Positions All() const { return all; }
    int RankAt(int position) const { return rank[static_cast<std::size_t>(position)]; }
    int GroupRankAt(int position) const {
        const int r = RankAt(position);
        return r == Joker ? Ace : r;
    }
    int SuitAt(int position) const { return suit[static_cast<std::size_t>(position)]; }
    bool HoldsAceOrJoker(Positions set) const {
        return (set & byGroup[static_cast<std::size_t>(Ace)]) != 0;
    }
    bool HoldsRank(Positions set, int r) const {
        return (set & byRank[static_cast<std::size_t>(r)]) != 0;
    }

    // Lists the ids in hand order. The two-position form below keeps the order of its arguments
    // instead.
    GlobalIdList Ids(Positions set) const {
        GlobalIdList ids;
        for (; set != 0; set &= set - 1) ids.push_back(id[static_cast<std::size_t>(First(set))]);
        return ids;
    }
    GlobalIdList Ids(int a, int b) const {
        return GlobalIdList{id[static_cast<std::size_t>(a)], id[static_cast<std::size_t>(b)]};
    }

    // Counts the cards of each rank from the lowest rank up and reports the best grouping. The
    // scan direction decides which groups are named when there are more than two: for Q Q 9 9 4 4
    // 2 these are the nines and the fours, and the queens are left for the caller to find.
    Groups GroupsOf(Positions set) const {
        Groups groups;
        int three = 0;
        int secondThree = 0;
        int pair = 0;
        int secondPair = 0;
        // Only the ranks the sub-hand holds, from the lowest up.
        std::uint32_t present = 0;
        for (Positions rest = set; rest != 0; rest &= rest - 1)
            present |= 1u << GroupRankAt(First(rest));
        for (; present != 0; present &= present - 1) {
            const int r = __builtin_ctz(present);
            const Positions cards = set & byGroup[static_cast<std::size_t>(r)];
            const int n = Count(cards);
            // Four of a rank settle the result at once. Five are possible only for the aces, with
            // the joker as the fifth.
            if (n >= 4) {
                groups.type = n == 5 ? Type::FBFiveAces : Type::FourOfAKind;
                groups.first = cards;
                return groups;
            }
            if (n == 3) {
                if (three == 0) {
                    three = r;
                } else if (secondThree == 0) {
                    secondThree = r;
                }
            }
            if (n == 2) {
                if (pair == 0) {
                    pair = r;
                } else if (secondPair == 0) {
                    secondPair = r;
                }
            }
        }
        const auto of = [&](int r) { return set & byGroup[static_cast<std::size_t>(r)]; };
        if (three != 0) {
            // Two threes are reported as the lower three alone, without a second group;
            // ThreeOfAKindNoStraight evaluates the remaining cards to find the higher one.
            if (secondThree != 0 || pair == 0) {
                groups.type = Type::ThreeOfAKind;
                groups.first = of(three);
            } else {
                groups.type = Type::FullHouse;
                groups.first = of(three);
                groups.second = of(pair);
            }
        } else if (secondPair != 0) {
            groups.type = Type::TwoPair;
            // The scan runs upwards, so the pair found second has the higher rank.
            groups.first = of(secondPair);
            groups.second = of(pair);
        } else if (pair != 0) {
            groups.type = Type::Pair;
            groups.first = of(pair);
        }
        return groups;
    }

    bool HasJoker(Positions set) const { return (set & jokerAt) != 0; }

    // A tie goes to the lower suit index. This cannot change a flush or straight flush: these need
    // at least four cards of the suit, and seven cards cannot hold four of two suits.
    int MostCommonSuit(Positions set) const {
        int best = 0;
        int bestCount = Count(set & bySuit[0]);
        for (int s = 1; s < NoSuit; ++s) {
            const int n = Count(set & bySuit[static_cast<std::size_t>(s)]);
            if (n > bestCount) {
                best = s;
                bestCount = n;
            }
        }
        return best;
    }

    // Finds five suited cards, or four with the joker, and keeps all cards of the suit and not
    // just five. The size counts the joker as well.
    Run Flush(Positions set) const {
        Run run;
        const Positions suited = set & bySuit[static_cast<std::size_t>(MostCommonSuit(set))];
        const int n = Count(suited);
        const bool joker = HasJoker(set);
        if (n < 5 && !(n == 4 && joker)) return run;
        run.found = true;
        run.cards = suited | (joker ? jokerAt : 0);
        run.size = n + (joker ? 1 : 0);
        // The list is the suited cards from high to low, then the joker.
        run.firstFive = n >= 5 ? FirstOf(suited, 5) : run.cards;
        return run;
    }

    // The first pattern the cards fill, the joker standing in for one missing rank; per rank
    // the first card in hand order is taken.
    Run Straight(Positions set, bool suitedOnly) const {
        // With suitedOnly the ranks come from the most common suit alone, which makes the result a
        // straight flush. The joker is looked up in the whole set, since it belongs to no suit.
        Run run;
        const Positions candidates =
            suitedOnly ? set & bySuit[static_cast<std::size_t>(MostCommonSuit(set))] : set;
        std::uint32_t ranks = 0;
        for (Positions rest = candidates & ~jokerAt; rest != 0; rest &= rest - 1)
            ranks |= 1u << RankAt(First(rest));
        const bool joker = HasJoker(set);
        const int index = StraightIndexTable[joker ? 1 : 0][ranks >> 2];
        if (index < 0) return run;
        run.found = true;
        int taken = 0;
        for (int r : StraightRanks[static_cast<std::size_t>(index)]) {
            const Positions ofRank = candidates & byRank[static_cast<std::size_t>(r)];
            if (ofRank != 0) {
                // The lowest bit is the first card of that rank in hand order, so one card is
                // taken for each rank.
                run.cards |= ofRank & (~ofRank + 1);
                ++taken;
            }
        }
        // The joker joins only when a rank is missing; beside five natural ranks of the pattern it
        // stays outside the run.
        if (taken < 5) run.cards |= jokerAt;
        run.size = 5;
        run.firstFive = run.cards;
        return run;
    }

    // The straight flush if there is one, else the flush, else the straight.
    Run Priority(Positions set) const {
        // A straight flush hides a longer flush: the run then has five cards, and further cards of
        // the suit count as outside.
        const Run straightFlush = Straight(set, true);
        if (straightFlush.found) return straightFlush;
        const Run flush = Flush(set);
        if (flush.found) return flush;
        return Straight(set, false);
    }

    bool HoldsStraightOrFlush(Positions set) const {
        return Straight(set, true).found || Flush(set).found || Straight(set, false).found;
    }

private:
    std::array<int, 7> rank{};
    std::array<int, 7> suit{};
    std::array<std::int32_t, 7> id{};
    std::array<Positions, 16> byRank{};
    std::array<Positions, 16> byGroup{};
    std::array<Positions, NoSuit> bySuit{};
    Positions all = 0;
    Positions jokerAt = 0;
};

// Holds the house rules as one method for each kind of hand. It keeps a reference to the Hand and
// so must not outlive it.
class Setter {
public:
    explicit Setter(const Hand& cards) : hand(cards) {}

    // Four and five of a kind are settled before a straight or flush is looked for, so they are
    // set by their own rules even when a run is there.
    GlobalIdList Set() const {
        const Positions all = hand.All();
        const Groups groups = hand.GroupsOf(all);
        if (groups.type == Type::FBFiveAces) return FiveAces(groups);
        if (groups.type == Type::FourOfAKind) return FourOfAKind(groups);
        const Run priority = hand.Priority(all);
        if (priority.found) return StraightOrFlush(groups, priority);
        return NoStraightOrFlush(groups);
    }

private:
    int GroupRank(Positions group) const { return hand.GroupRankAt(First(group)); }

    // Two kings beside the five aces go low and leave the aces whole; otherwise the aces are split
    // and two of them go low.
    GlobalIdList FiveAces(const Groups& groups) const {
        const Positions rest = hand.All() & ~groups.first;
        if (Count(rest) == 2 && hand.RankAt(First(rest)) == King &&
            hand.GroupsOf(rest).type == Type::Pair) {
            return hand.Ids(rest);
        }
        return hand.Ids(FirstOf(groups.first, 2));
    }

    GlobalIdList FourOfAKind(const Groups& groups) const {
        const Positions rest = hand.All() & ~groups.first;
        const Groups restGroups = hand.GroupsOf(rest);
        const int quadRank = GroupRank(groups.first);
        if (restGroups.type == Type::Pair || restGroups.type == Type::ThreeOfAKind) {
            // A pair or three beside the four supplies the low pair, and the four stays whole: 8 8
            // 8 8 5 5 2 gives 5 5.
            if (quadRank != Ace) return hand.Ids(FirstOf(restGroups.first, 2));
            // Four aces stay whole only beside kings. Beside a lower pair they are split, two and
            // two.
            if (hand.RankAt(First(restGroups.first)) == King) {
                Positions kings = 0;
                for (Positions r = rest; r != 0; r &= r - 1)
                    if (hand.RankAt(First(r)) == King) kings |= Bit(First(r));
                return hand.Ids(FirstOf(kings, 2));
            }
            return hand.Ids(FirstOf(groups.first, 2));
        }
        // Without a pair beside them, fours from two to six stay whole and the two highest other
        // cards go low. Sevens to tens do so only with an ace or joker among the others, and jacks
        // or higher are split.
        if (quadRank < 7) return hand.Ids(FirstOf(rest, 2));
        if (quadRank <= Ten && hand.HoldsAceOrJoker(rest)) return hand.Ids(FirstOf(rest, 2));
        return hand.Ids(FirstOf(groups.first, 2));
    }

    // Also called when the hand has a straight or flush, which plays no part in the choice.
    GlobalIdList TwoPairs(const Groups& groups) const {
        const Positions rest = hand.All() & ~groups.first & ~groups.second;
        const Groups restGroups = hand.GroupsOf(rest);
        // A third pair is the highest of the three, as GroupsOf names the two lowest, and the
        // highest pair goes low: Q Q for Q Q 9 9 4 4 2.
        if (restGroups.type == Type::Pair) {
            Positions best = groups.first;
            if (GroupRank(groups.second) > GroupRank(best)) best = groups.second;
            if (GroupRank(restGroups.first) > GroupRank(best)) best = restGroups.first;
            return hand.Ids(best);
        }
        const int higherRank = GroupRank(groups.first);
        // A lone joker has rank 15 here, so the tests below use >= and count it as at least an
        // ace.
        const int topSingle = rest != 0 ? hand.RankAt(First(rest)) : 0;
        bool keepTogether = false;
        // Both pairs may stay high if the best single card is strong enough: 8 8 3 3 A Q 5 gives A
        // Q low, while 8 8 3 3 K Q 5 gives 3 3. With jacks or higher the lower pair goes low
        // whatever the singles are.
        if (higherRank <= 6) {
            keepTogether = topSingle >= King;
        } else if (higherRank <= Ten) {
            keepTogether = topSingle >= Ace;
        }
        return hand.Ids(keepTogether ? FirstOf(rest, 2) : groups.second);
    }

    GlobalIdList ThreeOfAKindNoStraight(const Groups& groups) const {
        const Positions rest = hand.All() & ~groups.first;
        const Groups restGroups = hand.GroupsOf(rest);
        if (restGroups.type == Type::ThreeOfAKind) {
            // The higher three is split and the lower one stays whole: K K K 5 5 5 9 gives K K
            // low.
            if (GroupRank(restGroups.first) > GroupRank(groups.first))
                return hand.Ids(FirstOf(restGroups.first, 2));
            return hand.Ids(FirstOf(groups.first, 2));
        }
        // Three aces give up one card, the joker if it is among them, to go low with the best
        // other card; a pair of aces stays high.
        if (hand.GroupRankAt(First(groups.first)) == Ace && rest != 0)
            return hand.Ids(First(groups.first), First(rest));
        return hand.Ids(FirstOf(rest, 2));
    }

    // The set others depends on the caller: the cards outside both groups when there is no run, or
    // the cards outside the straight or flush.
    GlobalIdList FullHouse(const Groups& groups, Positions others) const {
        const int pairRank = GroupRank(groups.second);
        const Groups othersGroups = hand.GroupsOf(others);
        if (othersGroups.type == Type::Pair) {
            // The higher of the two pairs goes low. For 9 9 9 6 6 4 4 the group's pair is the
            // fours and others holds the sixes, so 6 6 goes low.
            if (hand.RankAt(First(othersGroups.first)) < pairRank) return hand.Ids(groups.second);
            return hand.Ids(othersGroups.first);
        }
        // A pair of twos stays with the three when an ace or joker and a king can go low: 9 9 9 2
        // 2 A K gives A K.
        if (pairRank == Two && hand.HoldsAceOrJoker(others) && hand.HoldsRank(others, King))
            return hand.Ids(FirstOf(others, 2));
        return hand.Ids(groups.second);
    }

    GlobalIdList NoStraightOrFlush(const Groups& groups) const {
        const Positions all = hand.All();
        switch (groups.type) {
            case Type::Pair:
                return hand.Ids(FirstOf(all & ~groups.first, 2));
            case Type::TwoPair:
                return TwoPairs(groups);
            case Type::ThreeOfAKind:
                return ThreeOfAKindNoStraight(groups);
            case Type::FullHouse:
                return FullHouse(groups, all & ~groups.first & ~groups.second);
            default:
                // With no group at all, the highest card stays in the high hand and the second and
                // third go low.
                return hand.Ids(1, 2);
        }
    }

    // For a pair of tens to kings with a straight or flush and an ace or joker. The one caller has
    // checked this, so position 0 is that ace or joker, and six is the hand without it.
    GlobalIdList PairWithAce(const Groups& groups) const {
        const Positions all = hand.All();
        const Positions six = all & ~Bit(0);
        const Run sixStraight = hand.Straight(six, false);
        if (sixStraight.found) {
            const Positions rest = six & ~sixStraight.cards;
            // The straight holds without the top card, which goes low with the one card the
            // straight does not use.
            if (rest != 0) return hand.Ids(0, First(rest));
            return hand.Ids(Bit(0));
        }
        const Run sixFlush = hand.Flush(six);
        if (sixFlush.found) {
            const Run wholeFlush = hand.Flush(all);
            const Run& flush = wholeFlush.found ? wholeFlush : sixFlush;
            // The suit of the list's first card: a suited card, unless the list is the joker.
            const Positions suitedInList = flush.cards & ~(hand.HasJoker(all) ? Bit(0) : 0);
            const int flushSuit = suitedInList != 0 ? hand.SuitAt(First(suitedInList)) : NoSuit;
            Positions offSuit = 0;
            for (Positions r = all; r != 0; r &= r - 1)
                if (hand.SuitAt(First(r)) != flushSuit) offSuit |= Bit(First(r));
            if (flush.size >= 7) return hand.Ids(0, 1);
            if (flush.size == 6 && offSuit != 0)
                return hand.Ids(First(flush.cards), First(offSuit));
            // For a five-card flush these are the two cards of other suits. The ace is one of
            // them, because the flush was found without it.
            return hand.Ids(FirstOf(offSuit, 2));
        }
        // No run survives without the top card, so it is given up to keep the pair high: A K Q J T
        // T 3 in mixed suits gives A K low and leaves Q J T T 3.
        const Positions rest = six & ~groups.first;
        if (rest != 0) return hand.Ids(0, First(rest));
        return hand.Ids(Bit(0));
    }

    GlobalIdList OnePairBesideStraight(const Groups& groups, const Run& priority,
                                       Positions outside) const {
        const Positions all = hand.All();
        const int pairRank = GroupRank(groups.first);
        // The best case comes first: if the five cards outside the pair still make a straight or
        // flush, the pair goes low at no cost.
        if (hand.HoldsStraightOrFlush(all & ~groups.first)) return hand.Ids(groups.first);
        if (priority.size >= 7) return hand.Ids(groups.first);
        // A six-card flush can spare its half of the pair, which joins the one card outside, and
        // five flush cards remain.
        if (priority.size == 6 && Count(outside) == 1 && hand.RankAt(First(outside)) == pairRank)
            return hand.Ids(groups.first);
        // With no ace or joker in the hand the run is kept and the two cards outside it go low.
        if (!hand.HoldsAceOrJoker(all)) return hand.Ids(FirstOf(outside, 2));
        if (pairRank >= Ten && pairRank <= King) return PairWithAce(groups);
        Positions low = outside;
        // Only one card is outside when the joker and an ace are both in a six-card flush. For X
        // Ah Qh 9h 7h 4h 2c the loop adds the joker, the first of the aces, to the 2c, and five
        // hearts stay high.
        if (pairRank == Ace && Count(low) == 1) {
            const Positions aces = hand.All() & ~low;
            for (Positions r = aces; r != 0; r &= r - 1) {
                if (hand.GroupRankAt(First(r)) == Ace) {
                    low |= Bit(First(r));
                    break;
                }
            }
        }
        return hand.Ids(low);
    }

    // The groups were found in the whole hand and may share cards with the run, so each case
    // decides whether the run or the group rules come first.
    GlobalIdList StraightOrFlush(const Groups& groups, const Run& priority) const {
        const Positions outside = hand.All() & ~priority.cards;
        switch (groups.type) {
            case Type::Pair:
                return OnePairBesideStraight(groups, priority, outside);
            case Type::TwoPair:
                return TwoPairs(groups);
            case Type::ThreeOfAKind: {
                // The run uses one card of the three, so the other two are normally the cards
                // outside: 9 9 9 8 7 6 5 gives 9 9 low.
                if (Count(outside) >= 2) return hand.Ids(outside);
                // The highest cards of the straight or flush; its ranks differ, so hand order.
                return hand.Ids(outside | FirstOf(priority.cards, 2 - Count(outside)));
            }
            case Type::FullHouse:
                return FullHouse(groups, outside);
            // No equal ranks: tries to free the top card of the run. In K 9 8 7 6 5 4 of mixed
            // suits the nine is taken out, 8 7 6 5 4 still stands, and the king and the nine go
            // low.
            default: {
                const int highest = First(priority.cards);
                const Positions six = hand.All() & ~Bit(highest);
                const Run kept = hand.Priority(six);
                if (kept.found) {
                    // Uses firstFive and not all cards of the run, since six suited cards would
                    // otherwise leave nothing to spare.
                    const Positions spare = six & ~kept.firstFive;
                    if (spare != 0) return hand.Ids(First(spare), highest);
                }
                // The run needs its top card, so it stays whole and the cards outside go low.
                return hand.Ids(FirstOf(outside, 2));
            }
        }
    }

    const Hand& hand;
};

}  // namespace compact_house_way
}  // namespace

// The hand must be sorted as SortHand does it and hold no null pointers, as each card is read
// directly. Any size other than seven gives an empty list.
GlobalIdList CompactHouseWay::GetLowHandCardIndices(HandView sortedHand) {
    if (sortedHand.size() != 7) return {};
    const compact_house_way::Hand hand(sortedHand);
    return compact_house_way::Setter(hand).Set();
}

}  // namespace paigow::cards
