#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "cards/CardCombination.h"

namespace paigow::cards {

// The Fortune Bonus category of seven cards, worked out from rank and suit bit masks instead
// of card lists: the same category as CardCombination::CheckFortuneBonus (the tests hold it to
// that on large samples), fast enough to classify every hand of the deck. It gives the
// category only, not the cards that make it.
//
// A hand is the bit mask of its cards other than the joker, one 16-bit lane per suit (bit
// 16 x suit + rank - 2), and whether the joker is among them.
class FortuneBonusClassifier {
public:
    using Type = CardCombination::Type;

    FortuneBonusClassifier();

    static constexpr std::uint64_t CardBit(std::int32_t globalId) {
        return std::uint64_t{1} << (16 * (globalId / 13) + globalId % 13);
    }
    // The mask of the cards with these GlobalIds other than the joker (52).
    static std::uint64_t MaskOf(std::span<const std::int32_t> globalIds);

    // Byte k of the packed count is the number of plain cards of suit k.
    static constexpr std::uint32_t SuitCountOf(std::int32_t globalId) {
        return 1u << (8 * (globalId / 13));
    }

    // Seven cards: six with the joker, or seven without.
    Type Classify(std::uint64_t cards, bool joker) const {
        std::uint32_t suitCounts = 0;
        for (int suit = 0; suit < 4; ++suit) {
            const auto lane = static_cast<std::uint32_t>((cards >> (16 * suit)) & 0x1FFF);
            suitCounts |= static_cast<std::uint32_t>(__builtin_popcount(lane)) << (8 * suit);
        }
        return Classify(cards, suitCounts, joker);
    }

    // The same with the suit counts kept by the caller, who adds one card at a time: the
    // whole-deck count runs this once per hand.
    Type Classify(std::uint64_t cards, std::uint32_t suitCounts, bool joker) const {
        const auto s0 = static_cast<std::uint32_t>(cards & 0x1FFF);
        const auto s1 = static_cast<std::uint32_t>((cards >> 16) & 0x1FFF);
        const auto s2 = static_cast<std::uint32_t>((cards >> 32) & 0x1FFF);
        const auto s3 = static_cast<std::uint32_t>((cards >> 48) & 0x1FFF);
        const std::uint32_t any = s0 | s1 | s2 | s3;

        // The only suit that can make a flush: five of seven, or four beside the joker. It is
        // always the most common suit, the one every suited evaluator looks at. Each count
        // byte is at most 7, so adding 128 - needed sets its top bit exactly when it reaches.
        const std::uint32_t needed = joker ? 4 : 5;
        const std::uint32_t reached = (suitCounts + 0x01010101u * (128 - needed)) & 0x80808080u;
        std::uint32_t suited = 0;
        if (reached != 0) {
            const int suit = __builtin_ctz(reached) >> 3;
            suited = static_cast<std::uint32_t>((cards >> (16 * suit)) & 0x1FFF);
        }
        const int jokerIndex = joker ? 1 : 0;

        if (suited != 0) {
            const auto sevenCard = static_cast<Type>(sevenCardTable[jokerIndex][suited]);
            if (!joker && sevenCard != Type::None) return sevenCard;
            if (RoyalMatch(suited, s0, s1, s2, s3, joker)) return Type::FBRoyalFlushPlusRoyalMatch;
            if (sevenCard != Type::None) return sevenCard;
        }

        const std::uint32_t two =
            (s0 & s1) | (s0 & s2) | (s0 & s3) | (s1 & s2) | (s1 & s3) | (s2 & s3);
        const std::uint32_t three =
            (s0 & s1 & s2) | (s0 & s1 & s3) | (s0 & s2 & s3) | (s1 & s2 & s3);
        const std::uint32_t four = s0 & s1 & s2 & s3;
        if (joker && (four & AceBit)) return Type::FBFiveAces;

        if (suited != 0) {
            const auto straightFlush = static_cast<Type>(straightFlushTable[jokerIndex][suited]);
            if (straightFlush != Type::None) return straightFlush;
        }

        // The joker is one more ace in every group.
        const std::uint32_t jokerAce = joker ? AceBit : 0;
        const std::uint32_t groupOf2 = two | (any & jokerAce);
        const std::uint32_t groupOf3 = three | (two & jokerAce);
        const std::uint32_t groupOf4 = four | (three & jokerAce);
        if (groupOf4 != 0) return Type::FBFourOfAKind;
        if (groupOf3 != 0 && (groupOf2 & (groupOf2 - 1)) != 0) return Type::FBFullHouse;
        if (suited != 0) return Type::FBFlush;
        if (groupOf3 != 0) return Type::FBThreeOfAKind;
        const auto straight = static_cast<Type>(straightTable[jokerIndex][any]);
        if (straight != Type::None) return straight;
        if (joker || (any & AceBit)) return Type::AceHigh;
        // Rank index 0 is the two, whose class is TwoHigh = 1.
        return static_cast<Type>(32 - __builtin_clz(any));
    }

    // The same for cards given by GlobalId (0..52).
    Type ClassifyIds(std::span<const std::int32_t> globalIds) const;

private:
    static constexpr std::uint32_t AceBit = 1u << 12;
    static constexpr std::uint32_t KingBit = 1u << 11;
    static constexpr std::uint32_t QueenBit = 1u << 10;
    static constexpr std::uint32_t RoyalBits = 0x1F00;  // ten to ace
    static constexpr std::size_t MaskCount = 1u << 13;

    // [joker][rank mask] -> category value, None where the mask makes nothing.
    using Table = std::array<std::array<std::uint8_t, MaskCount>, 2>;

    // A royal flush in the suited cards (the joker may stand for one of them) with a second
    // king and a second queen of any suit.
    static bool RoyalMatch(std::uint32_t suited, std::uint32_t s0, std::uint32_t s1,
                           std::uint32_t s2, std::uint32_t s3, bool joker) {
        const std::uint32_t missing = RoyalBits & ~suited;
        const bool oneOrNone = (missing & (missing - 1)) == 0;
        if (missing != 0 && !(joker && oneOrNone)) return false;
        const auto count = [&](std::uint32_t bit) {
            return ((s0 & bit) != 0) + ((s1 & bit) != 0) + ((s2 & bit) != 0) + ((s3 & bit) != 0) +
                   (joker && missing == bit ? 1 : 0);
        };
        return count(KingBit) == 2 && count(QueenBit) == 2;
    }

    Table straightTable;
    Table straightFlushTable;
    Table sevenCardTable;
};

}  // namespace paigow::cards
