/*
 * Checks the draws of the random sources: equal seeds give equal sequences, integer draws leave
 * out the upper bound, and float draws stay between their two ends whichever way round these are
 * given. The tests seed their own generators with fixed numbers, so those draws repeat from run to
 * run. The order of calls matters, as a draw moves its generator on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/SeededRandom.h"
#include "engine/SystemRandom.h"

namespace paigow::engine {
namespace {

TEST(RandomTest, SameSeedSameDraws) {
    SeededRandom first(42);
    SeededRandom second(42);
    SeededRandom other(43);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const std::int32_t a = first.Range(0, 1'000'000);
        EXPECT_EQ(a, second.Range(0, 1'000'000));
        // The comparison adds 1 for a differing draw and 0 for an equal one, leaving room for a
        // few chance matches.
        differences += a != other.Range(0, 1'000'000);
    }
    EXPECT_GT(differences, 90);
    EXPECT_NE(SystemRandom().NextSeed(), SystemRandom().NextSeed());
}

// A seed deals the same on the desktop and in the browser, whose standard
// libraries draw their integer distributions each their own way: these are
// the draws of seed 7 everywhere.
TEST(RandomTest, ASeedGivesTheSameDrawsOnEveryStandardLibrary) {
    SeededRandom seeded(7);
    std::vector<std::int32_t> draws;
    for (int i = 0; i < 5; ++i) draws.push_back(seeded.Range(0, 1'000'000));
    EXPECT_EQ(draws, (std::vector<std::int32_t>{311015, 233250, 364878, 333046, 139421}));
}

TEST(RandomTest, IntegerRangeExcludesItsMaximum) {
    SeededRandom random(7);
    struct Case {
        std::int32_t min, max, expected;
    };
    // An empty or reversed range gives its minimum: 5 to 3 yields 5.
    constexpr Case fixed[] = {{5, 5, 5}, {5, 3, 5}, {-2, -1, -2}, {0, 1, 0}};
    for (const Case& c : fixed) EXPECT_EQ(random.Range(c.min, c.max), c.expected);

    // A deck of 53: every index comes up, 53 never does.
    std::vector<int> seen(54, 0);
    // 10,600 draws bring up an index about 200 times on average; at() throws for a draw outside 0
    // to 53.
    for (int i = 0; i < 53 * 200; ++i) ++seen.at(random.Range(0, 53));
    for (int card = 0; card < 53; ++card) EXPECT_GT(seen[card], 0) << card;
    EXPECT_EQ(seen[53], 0);

    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    // This range is 4294967295 wide, more than a signed 32-bit difference can hold.
    for (int i = 0; i < 100; ++i) EXPECT_LT(random.Range(lowest, highest), highest);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    SeededRandom random(9);
    EXPECT_EQ(random.Range(0.25f, 0.25f), 0.25f);
    for (int i = 0; i < 1000; ++i) {
        const float value = random.Range(-1.0f, 2.0f);
        EXPECT_GE(value, -1.0f);
        EXPECT_LE(value, 2.0f);
        const float reversed = random.Range(3.0f, 1.0f);
        EXPECT_GE(reversed, 1.0f);
        EXPECT_LE(reversed, 3.0f);
    }
}

}  // namespace
}  // namespace paigow::engine
