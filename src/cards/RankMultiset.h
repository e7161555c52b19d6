#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cards/CardMask.h"

namespace paigow::cards {

// C(kind + place, place + 1) for the seven places and fourteen kinds of RankMultiset.
inline constexpr auto RankMultisetTerms = [] {
    std::array<std::array<std::uint32_t, 14>, 7> terms{};
    for (int place = 0; place < 7; ++place) {
        for (int kind = 0; kind < 14; ++kind) {
            const int n = kind + place;
            const int k = place + 1;
            std::uint64_t choose = k > n ? 0 : 1;
            for (int i = 1; i <= k && k <= n; ++i)
                choose =
                    choose * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
            terms[static_cast<std::size_t>(place)][static_cast<std::size_t>(kind)] =
                static_cast<std::uint32_t>(choose);
        }
    }
    return terms;
}();

// The same terms by card bit (kind = bit / 4) instead of kind: numbering seven cards then takes
// one lookup per card.
inline constexpr auto RankMultisetBitTerms = [] {
    std::array<std::array<std::uint32_t, 64>, 7> terms{};
    for (std::size_t place = 0; place < terms.size(); ++place)
        for (std::size_t bit = 0; bit < 4 * 14; ++bit)
            terms[place][bit] = RankMultisetTerms[place][bit / 4];
    return terms;
}();

// The ranks of seven cards, suits forgotten, as one small number: each card is of one of
// fourteen kinds (two to ace, then the joker, as the canonical bits order them), and the
// seven kinds from the lowest up, k0 <= k1 <= ... <= k6, number the multiset as
// C(k0 + 1, 1) + C(k1 + 2, 2) + ... + C(k6 + 7, 7). Every multiset gets its own number
// below C(20, 7), and a hand enumerated card by card in bit order adds one term per card, so
// tables over the ranks alone (what a hand without a flush depends on) cost one addition per
// card to reach.
class RankMultiset {
public:
    static constexpr int Kinds = 14;
    static constexpr int Size = 7;
    // C(Kinds + Size - 1, Size).
    static constexpr std::uint32_t Count = 77520;

    static constexpr int KindOfIndex(int bitIndex) { return bitIndex >> 2; }

    // The term of the card of this kind at this place (0 = the lowest) of the hand.
    static constexpr std::uint32_t Term(int place, int kind) {
        return RankMultisetTerms[static_cast<std::size_t>(place)][static_cast<std::size_t>(kind)];
    }

    // Exactly seven canonical cards (the caller has counted them), without a branch or a loop.
    // With seven cards the highest is always at place 6, so the four lowest places are read
    // from the bottom and the three highest from the top: two short chains of bit scans that
    // run side by side instead of one of seven.
    static constexpr std::uint32_t OfSeven(std::uint64_t cards) {
        std::uint64_t low = cards;
        std::uint64_t high = cards;
        std::uint32_t fromBottom = 0;
        std::uint32_t fromTop = 0;
        fromBottom += TermOfLowest(0, low);
        fromTop += TermOfHighest(6, high);
        fromBottom += TermOfLowest(1, low);
        fromTop += TermOfHighest(5, high);
        fromBottom += TermOfLowest(2, low);
        fromTop += TermOfHighest(4, high);
        fromBottom += TermOfLowest(3, low);
        return fromBottom + fromTop;
    }

    // Seven canonical cards.
    static constexpr std::uint32_t Of(std::uint64_t cards) {
        std::uint32_t number = 0;
        for (int place = 0; cards != 0 && place < Size; ++place) {
            const int at = __builtin_ctzll(cards);
            cards &= cards - 1;
            number += Term(place, KindOfIndex(at));
        }
        return number;
    }

private:
    static constexpr std::uint32_t TermOfLowest(std::size_t place, std::uint64_t& cards) {
        const std::uint32_t term =
            RankMultisetBitTerms[place][static_cast<unsigned>(__builtin_ctzll(cards))];
        cards &= cards - 1;
        return term;
    }
    static constexpr std::uint32_t TermOfHighest(std::size_t place, std::uint64_t& cards) {
        // 63 ^ clz is 63 - clz for a word, and the compiler makes one bit scan of it.
        const unsigned at = 63u ^ static_cast<unsigned>(__builtin_clzll(cards));
        cards ^= std::uint64_t{1} << at;
        return RankMultisetBitTerms[place][at];
    }
};

static_assert(RankMultiset::Term(6, 13) + RankMultiset::Term(5, 13) + RankMultiset::Term(4, 13) +
                      RankMultiset::Term(3, 13) + RankMultiset::Term(2, 13) +
                      RankMultiset::Term(1, 13) + RankMultiset::Term(0, 13) ==
                  RankMultiset::Count - 1,
              "seven cards of the highest kind take the last number");

}  // namespace paigow::cards
