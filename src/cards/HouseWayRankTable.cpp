#include "cards/HouseWayRankTable.h"

#include <array>

#include "cards/MaskHouseWay.h"

namespace paigow::cards {

namespace {

// A card of the hand as its kind and its place among the cards of its kind, in hand order.
std::uint16_t KindAndPlace(std::uint64_t cards, int index) {
    const int kind = RankMultiset::KindOfIndex(index);
    const std::uint64_t above = ~((std::uint64_t{2} << index) - 1);
    const int place = CardMask::Count(cards & (std::uint64_t{0xF} << (4 * kind)) & above);
    return static_cast<std::uint16_t>(4 * kind + place);
}

}  // namespace

HouseWayRankTable::HouseWayRankTable() : sets(RankMultiset::Count), lows(RankMultiset::Count) {
    for (std::uint32_t multiset = 0; multiset < RankMultiset::Count; ++multiset) {
        const std::uint64_t cards = HandOf(multiset);
        if (cards == 0) continue;
        const MaskHouseWay::Low low = MaskHouseWay::LowCards(MaskHand::Canonical(cards));
        sets[multiset] = {SetHandKey::LowKey(low.cards),
                          SetHandKey::HighKey(MaskHand::Canonical(cards & ~low.cards))};
        if (CardMask::Count(low.cards) != 2) continue;
        const int higher = CardMask::HighestIndex(low.cards);
        const int lower = __builtin_ctzll(low.cards);
        const std::uint16_t first = KindAndPlace(cards, low.laterFirst ? lower : higher);
        const std::uint16_t second = KindAndPlace(cards, low.laterFirst ? higher : lower);
        lows[multiset] = static_cast<std::uint16_t>(first | (second << 8));
    }
}

std::uint64_t HouseWayRankTable::HandOf(std::uint32_t multiset) {
    // Undo the numbering from the highest place down: place j holds the largest c with
    // C(c, j + 1) <= what is left, and its kind is c - j.
    std::array<int, RankMultiset::Size> kinds{};
    std::uint32_t left = multiset;
    for (int place = RankMultiset::Size - 1; place >= 0; --place) {
        int c = place;
        while (RankMultiset::Term(place, c + 1 - place) <= left &&
               c + 1 - place < RankMultiset::Kinds)
            ++c;
        kinds[static_cast<std::size_t>(place)] = c - place;
        left -= RankMultiset::Term(place, c - place);
    }
    if (left != 0) return 0;
    std::uint64_t cards = 0;
    for (int place = 0; place < RankMultiset::Size; ++place) {
        const int kind = kinds[static_cast<std::size_t>(place)];
        // Cards of one kind sit side by side, so dealing the suits round keeps them apart and
        // leaves no suit with more than two cards.
        const int index =
            kind == CardMask::JokerIndex / 4 ? CardMask::JokerIndex : 4 * kind + place % 4;
        const std::uint64_t bit = std::uint64_t{1} << index;
        if ((cards & bit) != 0) return 0;
        cards |= bit;
    }
    return cards;
}

}  // namespace paigow::cards
