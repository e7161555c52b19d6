#pragma once

#include <array>
#include <cstdint>

namespace paigow::cards {

// Cards as bits of one 64-bit word, ranks in sorted bit order: rank r (two to ace) owns the
// four bits 4 x (r - 2) .. 4 x (r - 2) + 3, and the joker, whose rank value 15 sorts above the
// ace, is bit 52. Reading the bits from the highest down reads a hand as SortHand orders it,
// so "the first card" of any sub-hand is its highest bit.
//
// Which of its rank's four bits a card takes is its slot. The canonical slot is the suit
// (club 0 .. spade 3), which makes a mask a set of cards; the house way on a dealt hand uses
// slots in dealing order instead (the first card of a rank in the highest slot), because
// between cards of equal rank the dealing order decides. Suits then live in four masks of
// their own.
class CardMask {
public:
    static constexpr int Two = 2;
    static constexpr int Ace = 14;
    static constexpr int JokerRank = 15;
    static constexpr int JokerIndex = 52;
    static constexpr std::uint64_t JokerBit = std::uint64_t{1} << JokerIndex;
    // Every natural card: the thirteen rank nibbles.
    static constexpr std::uint64_t Naturals = (std::uint64_t{1} << 52) - 1;
    // Slot 0 of every rank; shifted by the slot it is that slot of every rank.
    static constexpr std::uint64_t SlotLane = 0x0001111111111111ull;

    static constexpr int BitIndex(int rank, int slot) { return 4 * (rank - Two) + slot; }
    static constexpr std::uint64_t Bit(int rank, int slot) {
        return std::uint64_t{1} << BitIndex(rank, slot);
    }
    static constexpr std::uint64_t RankNibble(int rank) {
        return std::uint64_t{0xF} << (4 * (rank - Two));
    }
    // The rank value of a bit index (15 for the joker).
    static constexpr int RankOfIndex(int index) { return (index >> 2) + Two; }

    // GlobalId (13 x suit + rank - 2, the joker 52) to the canonical bit, and back.
    static constexpr int IndexOfGlobalId(std::int32_t globalId) {
        return globalId >= JokerIndex ? JokerIndex : 4 * (globalId % 13) + globalId / 13;
    }
    static constexpr std::uint64_t BitOfGlobalId(std::int32_t globalId) {
        return std::uint64_t{1} << IndexOfGlobalId(globalId);
    }
    static constexpr std::int32_t GlobalIdOfIndex(int index) {
        return index >= JokerIndex ? JokerIndex : 13 * (index & 3) + (index >> 2);
    }

    // The build targets CPUs without a popcount instruction, where the builtin is a library
    // call; this stays inline.
    static constexpr int Count(std::uint64_t mask) {
        mask = mask - ((mask >> 1) & 0x5555555555555555ull);
        mask = (mask & 0x3333333333333333ull) + ((mask >> 2) & 0x3333333333333333ull);
        mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<int>((mask * 0x0101010101010101ull) >> 56);
    }
    // The card count of every rank, four bits each, the joker counted with the aces (a group
    // of five aces still fits its nibble).
    static constexpr std::uint64_t GroupCounts(std::uint64_t mask) {
        const std::uint64_t naturals = mask & Naturals;
        std::uint64_t counts = naturals - ((naturals >> 1) & 0x5555555555555555ull);
        counts = (counts & 0x3333333333333333ull) + ((counts >> 2) & 0x3333333333333333ull);
        return counts + ((mask & JokerBit) >> 4);
    }
    // Bit r - 2 for every rank r of which the mask holds a natural card.
    static constexpr std::uint32_t RankSet(std::uint64_t mask) {
        std::uint64_t x = mask & Naturals;
        x = (x | (x >> 1) | (x >> 2) | (x >> 3)) & SlotLane;
        x = (x | (x >> 3)) & 0x0303030303030303ull;
        x = (x | (x >> 6)) & 0x000F000F000F000Full;
        x = (x | (x >> 12)) & 0x000000FF000000FFull;
        x = (x | (x >> 24)) & 0xFFFFull;
        return static_cast<std::uint32_t>(x);
    }
    static constexpr int HighestIndex(std::uint64_t mask) { return 63 - __builtin_clzll(mask); }
    static constexpr std::uint64_t Highest(std::uint64_t mask) {
        return std::uint64_t{1} << HighestIndex(mask);
    }
    // The n cards of the mask that come first in hand order (fewer when it holds fewer).
    static constexpr std::uint64_t FirstOf(std::uint64_t mask, int n) {
        std::uint64_t taken = 0;
        for (int i = 0; i < n && mask != 0; ++i) {
            const std::uint64_t bit = Highest(mask);
            taken |= bit;
            mask ^= bit;
        }
        return taken;
    }
};

// A hand for the mask rules: its cards, and the cards of each suit among them (never the
// joker). Canonical hands have their suits in the slots; a dealt hand keeps them here.
struct MaskHand {
    std::uint64_t cards = 0;
    std::array<std::uint64_t, 4> suits{};

    static constexpr MaskHand Canonical(std::uint64_t cards) {
        MaskHand hand;
        hand.cards = cards;
        for (int s = 0; s < 4; ++s)
            hand.suits[static_cast<std::size_t>(s)] = cards & (CardMask::SlotLane << s);
        return hand;
    }
};

}  // namespace paigow::cards
