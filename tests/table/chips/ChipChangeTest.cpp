#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "table/chips/ChipChange.h"

namespace paigow::table {
namespace {

struct ChangeCase {
    double amount;
    ChipChange::Change expected;
};

// Test listings name a case by its amount.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.amount;
}

class MakeChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(MakeChangeTest, GivesTheGreedyChangeInTheChipSet) {
    EXPECT_EQ(ChipChange::MakeChange(GetParam().amount), GetParam().expected);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Amounts, MakeChangeTest,
    testing::Values(
        ChangeCase{130, {{100, 1}, {25, 1}, {5, 1}}}, ChangeCase{0, {}},
        // Half a chip has no chip: it is dropped.
        ChangeCase{2.5, {{1, 2}}},
        // A won play bet of 10 at the regular table returns 19.5.
        ChangeCase{9.5, {{5, 1}, {1, 4}}},
        ChangeCase{
            45521076,
            {{20000000, 2}, {5000000, 1}, {500000, 1}, {5000, 4}, {1000, 1}, {25, 3}, {1, 1}}},
        // Exactly one of the largest chip, and one over a chip boundary.
        ChangeCase{20000000, {{20000000, 1}}}, ChangeCase{99, {{25, 3}, {10, 2}, {1, 4}}},
        // What no bet can be: nothing to lay out, and no crash.
        ChangeCase{-25, {}}, ChangeCase{NaN, {}}, ChangeCase{Infinity, {}}));

TEST(ChipChange, ChangeAddsBackUpToTheWholeAmount) {
    for (double amount : {1.0, 4.0, 26.0, 612.0, 99999.0, 123456789.0, 1e12}) {
        double sum = 0;
        for (const auto& [denomination, count] : ChipChange::MakeChange(amount))
            sum += denomination * static_cast<double>(count);
        EXPECT_EQ(sum, amount) << amount;
    }
}

TEST(ChipChange, ListsEveryChipLargestFirst) {
    EXPECT_EQ(ChipChange::ConvertToList(ChipChange::MakeChange(130)),
              (std::vector<double>{100, 25, 5}));
    EXPECT_EQ(ChipChange::ConvertToList({{1, 3}, {1000, 2}, {25, 1}}),
              (std::vector<double>{1000, 1000, 25, 1, 1, 1}));
    EXPECT_TRUE(ChipChange::ConvertToList({}).empty());
}

TEST(ChipChange, ALimitedListKeepsTheLargestChips) {
    const ChipChange::Change change{{1, 3}, {1000, 2}, {25, 1}};
    EXPECT_EQ(ChipChange::ConvertToList(change, 3), (std::vector<double>{1000, 1000, 25}));
    EXPECT_EQ(ChipChange::ConvertToList(change, 100), ChipChange::ConvertToList(change));
    // A count no bet could reach is not spelled out chip by chip.
    EXPECT_EQ(ChipChange::ConvertToList(ChipChange::MakeChange(1e18), 5).size(), 5u);
}

}  // namespace
}  // namespace paigow::table
