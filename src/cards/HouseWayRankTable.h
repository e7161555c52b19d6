#pragma once

#include <cstdint>
#include <vector>

#include "cards/RankMultiset.h"
#include "cards/SetHandKey.h"

namespace paigow::cards {

// The set hand the house way makes of seven cards that hold no flush and cannot make one with
// the joker, by the ranks alone (RankMultiset): without a flush the house way reads no suit,
// and which of two cards of a rank it takes changes no key. Built once by running
// MaskHouseWay on one hand of every multiset; read-only afterwards, so any thread may use it.
class HouseWayRankTable {
public:
    struct Set {
        SetHandKey::Key low = 0;
        SetHandKey::Key high = 0;
    };

    HouseWayRankTable();

    // The table every caller shares. Inline, so the house way of every dealt hand pays only
    // the check that it is built.
    static const HouseWayRankTable& Shared() {
        static const HouseWayRankTable table;
        return table;
    }

    const Set& operator[](std::uint32_t multiset) const { return sets[multiset]; }

    // The two low cards the house way takes, in the order it names them, each as 4 x its kind
    // (RankMultiset) + which card of its kind in hand order (0 the first), the first in the
    // low byte. 0 where the number is no hand.
    std::uint16_t LowCards(std::uint32_t multiset) const { return lows[multiset]; }

    // A hand of these seven kinds without a flush (suits dealt round in turn), 0 when the
    // number is no hand of the deck (five cards of a rank, two jokers).
    static std::uint64_t HandOf(std::uint32_t multiset);

private:
    std::vector<Set> sets;
    std::vector<std::uint16_t> lows;
};

}  // namespace paigow::cards
