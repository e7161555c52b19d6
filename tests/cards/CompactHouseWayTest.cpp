/*
 * Deals seven-card hands and checks that the compact and the rule-by-rule house way choose the
 * same low hand. Deal completes a list of chosen ids with random cards; Expect sorts the hand,
 * asks both versions and counts differences. The tests read the mismatch count after their loops,
 * and gtest builds a new fixture for each test, so the counters and the seeded generator start
 * afresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardNotation.h"
#include "cards/CompactHouseWay.h"
#include "cards/DeckGenerator.h"
#include "cards/HouseWayReference.h"

namespace paigow::cards {
namespace {

// The compact house way must set every hand as the rule-by-rule version does. Random hands
// reach the common rules; hands built around the joker and around one suit reach the rare
// ones (five aces, four of a kind beside a pair, pairs inside six-card flushes).
class CompactHouseWayTest : public ::testing::Test {
protected:
    void Expect(const std::array<std::int32_t, 7>& ids) {
        std::array<const Card*, 7> cards{};
        for (std::size_t i = 0; i < ids.size(); ++i)
            cards[i] = deck[static_cast<std::size_t>(ids[i])].get();
        CardCombination::SortHand(std::span<const Card*>(cards));
        const HandView sorted(cards.data(), cards.size());
        std::vector<std::int32_t> expected =
            HouseWayReference::GetLowHandCardIndices(sorted).ToVector();
        std::vector<std::int32_t> actual =
            CompactHouseWay::GetLowHandCardIndices(sorted).ToVector();
        // The order in which a version names the two low cards does not matter, so both lists are
        // sorted first.
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        ++checked;
        // Each difference is counted, but only the first ten hands are printed, which keeps the
        // output readable when a rule breaks.
        if (expected != actual && ++mismatches <= 10) {
            CardList hand;
            for (const Card* card : cards)
                hand.push_back(deck[static_cast<std::size_t>(card->GlobalId())]);
            ADD_FAILURE() << CardNotation::FormatHand(hand) << ": rule by rule "
                          << testing::PrintToString(expected) << ", compact "
                          << testing::PrintToString(actual);
        }
    }

    // Repeated ids in fixed are dropped and random cards take their place. At most seven distinct
    // ids may be passed, as the result has no room for more.
    std::array<std::int32_t, 7> Deal(std::vector<std::int32_t> fixed) {
        std::array<bool, 53> taken{};
        std::array<std::int32_t, 7> ids{};
        std::size_t n = 0;
        for (std::int32_t f : fixed) {
            if (taken[static_cast<std::size_t>(f)]) continue;
            taken[static_cast<std::size_t>(f)] = true;
            ids[n++] = f;
        }
        std::uniform_int_distribution<std::int32_t> any(0, DeckGenerator::DeckSize - 1);
        while (n < ids.size()) {
            const std::int32_t id = any(random);
            if (taken[static_cast<std::size_t>(id)]) continue;
            taken[static_cast<std::size_t>(id)] = true;
            ids[n++] = id;
        }
        // The hand is later sorted stably by rank, so the dealing order decides which of two equal
        // ranks comes first; shuffling varies that too.
        std::shuffle(ids.begin(), ids.end(), random);
        return ids;
    }

    // Relies on the ordered deck having each card at the position of its global id: rank 14 in
    // suit 3 gives 39 + 12 = 51.
    static std::int32_t Id(int rank, int suit) { return 13 * suit + rank - 2; }

    const CardList deck = DeckGenerator::GenerateOrdered();
    std::mt19937_64 random{424242};
    int checked = 0;
    int mismatches = 0;
};

constexpr std::int32_t Joker = DeckGenerator::JokerGlobalId;

TEST_F(CompactHouseWayTest, AgreesOnRandomHands) {
    for (int i = 0; i < 200000; ++i) Expect(Deal({}));
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

TEST_F(CompactHouseWayTest, AgreesOnJokerGroupAndSuitedHands) {
    std::uniform_int_distribution<int> rankOf(2, 14);
    std::uniform_int_distribution<int> suitOf(0, 3);
    for (int i = 0; i < 30000; ++i) {
        std::vector<std::int32_t> fixed;
        if (i % 2 == 0) fixed.push_back(Joker);
        // Since 2 and 3 share no factor, each shape occurs with and without the joker.
        switch (i % 3) {
            case 0: {  // groups: several cards of two or three ranks
                for (int g = 0; g < 3; ++g) {
                    const int rank = rankOf(random);
                    const int size = 1 + (i / 3 + g) % 4;
                    for (int k = 0; k < size; ++k) fixed.push_back(Id(rank, suitOf(random)));
                }
                break;
            }
            case 1: {  // four to six cards of one suit
                const int suit = suitOf(random);
                const int size = 4 + (i / 3) % 3;
                for (int k = 0; k < size; ++k) fixed.push_back(Id(rankOf(random), suit));
                break;
            }
            default: {  // a run of ranks, often with a pair inside
                // The top rank goes from 6 to 14. The extra card below repeats a rank of the run;
                // if its suit matches as well, Deal drops it.
                const int top = 6 + (i / 3) % 9;
                for (int r = top; r > top - 5; --r)
                    fixed.push_back(Id(r == 1 ? 14 : r, suitOf(random)));
                fixed.push_back(Id(top - (i / 3) % 5, suitOf(random)));
                break;
            }
        }
        // The groups can ask for too much: at i = 6 the joker and groups of 3, 4 and 1 make nine
        // ids. Cutting from the end keeps the joker, which was added first.
        if (fixed.size() > 7) fixed.resize(7);
        Expect(Deal(fixed));
    }
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

}  // namespace
}  // namespace paigow::cards
