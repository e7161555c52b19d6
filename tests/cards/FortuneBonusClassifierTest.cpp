#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardNotation.h"
#include "cards/DeckGenerator.h"
#include "cards/FortuneBonusClassifier.h"

namespace paigow::cards {
namespace {

using Ids = std::array<std::int32_t, 7>;

// Holds the mask classifier to the card-list classification, hand by hand. The census counts
// every hand of the deck with the mask classifier, so any disagreement is a wrong census.
class FortuneBonusClassifierTest : public ::testing::Test {
protected:
    void Expect(const Ids& ids) {
        CardList hand;
        for (std::int32_t id : ids) hand.push_back(deck[static_cast<std::size_t>(id)]);
        const CardList given = hand;
        const auto expected = CardCombination::CheckFortuneBonus(hand).first;
        const auto actual = classifier.ClassifyIds(ids);
        ++checked;
        if (expected != actual && ++mismatches <= 10) {
            ADD_FAILURE() << CardNotation::FormatHand(given) << ": cards say "
                          << CardCombination::TypeName(expected) << ", masks say "
                          << CardCombination::TypeName(actual);
        }
    }

    // Seven cards: the fixed ones, then random distinct others.
    Ids Deal(std::mt19937_64& random, std::vector<std::int32_t> fixed) {
        std::vector<std::int32_t> rest;
        for (std::int32_t id = 0; id < DeckGenerator::DeckSize; ++id) {
            bool taken = false;
            for (std::int32_t f : fixed) taken = taken || f == id;
            if (!taken) rest.push_back(id);
        }
        Ids ids{};
        std::size_t n = 0;
        for (std::int32_t f : fixed) ids[n++] = f;
        for (; n < ids.size(); ++n) {
            std::uniform_int_distribution<std::size_t> pick(0, rest.size() - 1);
            const std::size_t at = pick(random);
            ids[n] = rest[at];
            rest[at] = rest.back();
            rest.pop_back();
        }
        return ids;
    }

    const CardList deck = DeckGenerator::GenerateOrdered();
    const FortuneBonusClassifier classifier;
    int checked = 0;
    int mismatches = 0;
};

constexpr std::int32_t Joker = DeckGenerator::JokerGlobalId;

std::int32_t Id(int rank, int suit) {
    return 13 * suit + rank - 2;
}

TEST_F(FortuneBonusClassifierTest, AgreesOnRandomHands) {
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 200000; ++i) Expect(Deal(random, {}));
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

TEST_F(FortuneBonusClassifierTest, AgreesOnRandomJokerAndSuitedHands) {
    std::mt19937_64 random(77);
    std::uniform_int_distribution<int> suitOf(0, 3);
    std::uniform_int_distribution<int> rankOf(2, 14);
    for (int i = 0; i < 40000; ++i) Expect(Deal(random, {Joker}));
    // Four or five cards of one suit make flushes, straight flushes and royal matches likely.
    for (int i = 0; i < 40000; ++i) {
        const int suit = suitOf(random);
        std::vector<std::int32_t> fixed;
        if (i % 2 == 0) fixed.push_back(Joker);
        const std::size_t suited = 4 + static_cast<std::size_t>(i % 3);
        while (fixed.size() < suited + (i % 2 == 0 ? 1 : 0)) {
            const std::int32_t id = Id(rankOf(random), suit);
            bool dup = false;
            for (std::int32_t f : fixed) dup = dup || f == id;
            if (!dup) fixed.push_back(id);
        }
        Expect(Deal(random, fixed));
    }
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

TEST_F(FortuneBonusClassifierTest, AgreesOnEverySevenCardSuitAndRoyalHand) {
    // Seven cards of one suit, and six of one suit with the joker: every natural and wild
    // seven-card straight flush and everything just short of one.
    for (int suit = 0; suit < 4; ++suit) {
        for (std::uint32_t ranks = 0; ranks < (1u << 13); ++ranks) {
            const int count = __builtin_popcount(ranks);
            if (count != 7 && count != 6) continue;
            Ids ids{};
            std::size_t n = 0;
            if (count == 6) ids[n++] = Joker;
            for (int r = 0; r < 13; ++r)
                if (ranks & (1u << r)) ids[n++] = Id(r + 2, suit);
            Expect(ids);
        }
    }
    // The royal flush of spades, whole or with the joker for one card, beside every two others.
    const int royal[] = {14, 13, 12, 11, 10};
    for (int missing = -1; missing < 5; ++missing) {
        std::vector<std::int32_t> base;
        for (int k = 0; k < 5; ++k)
            if (k != missing) base.push_back(Id(royal[k], 3));
        if (missing >= 0) base.push_back(Joker);
        for (std::int32_t a = 0; a < DeckGenerator::DeckSize; ++a) {
            for (std::int32_t b = a + 1; b < DeckGenerator::DeckSize; ++b) {
                bool clash = false;
                for (std::int32_t f : base) clash = clash || f == a || f == b;
                if (clash) continue;
                Ids ids{};
                std::size_t n = 0;
                for (std::int32_t f : base) ids[n++] = f;
                ids[n++] = a;
                ids[n++] = b;
                Expect(ids);
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

}  // namespace
}  // namespace paigow::cards
