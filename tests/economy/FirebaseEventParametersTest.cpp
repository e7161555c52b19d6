/*
 * Checks the values that events take from the player's save and the order of their parameters. The
 * fixture makes analytics ready in its constructor, so an event reaches the sink within the call
 * that logs it. The tests write the save under its storage keys, trigger events and compare the
 * records. Where a test logs in a loop, it clears the sink first, because OnlyEvent expects a
 * single entry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "economy/AnalyticsTestContext.h"
#include "economy/FirebaseEventCreator.h"
#include "save/GlobalsAccessor.h"

namespace paigow::economy {
namespace {

using Parameters = std::vector<AnalyticsParameter>;

// The player's save as the events read it: balance, revenue, hands, table.
class FirebaseEventParametersTest : public ::testing::Test,
                                    protected testing::AnalyticsTestContext {
protected:
    FirebaseEventParametersTest() { MakeReady(); }
    // Money and revenue are stored as text, hands and table as integers. The play bet has its own
    // setter, so a test that needs hands remaining must call both.
    void SetSave(const char* money, const char* lifeTimeRevenue, int playedHands, int table) {
        store.SetString("MONEY", money);
        store.SetString("LIFE_TIME_REVENUE", lifeTimeRevenue);
        store.SetInt("PLAYED_HANDS", playedHands);
        store.SetInt("SELECTED_TABLE", table);
    }
    // The play bet as the table stores it; no table needs to be open.
    void SetPlayBet(const char* bet) { store.SetString("PLAY_BET", bet); }
    // A wrong count is reported and the test goes on; at(0) then throws on an empty list instead
    // of reading past its end. The result refers into the sink's list, so it must not be used
    // after a Clear.
    const platform::RecordingAnalyticsSink::RecordedEvent& OnlyEvent() {
        EXPECT_EQ(sink.Events().size(), 1u);
        return sink.Events().at(0);
    }
};

TEST_F(FirebaseEventParametersTest, HandsPlayedReportsEachSideBetAndTheTableInOrder) {
    // Between them the rows cover both tables and both answers for each side bet. Table 1 reports
    // FaceUp and table 0 Regular; a stake above zero gives Yes with its amount, and zero gives No
    // with 0.0.
    const struct {
        int table;
        double play, fortune, aceHigh;
        Parameters expected;
    } cases[] = {
        {1,
         1000,
         0,
         500,
         {{"hands_played_revenue", 19.98},
          {"bet", 1000.0},
          {"hands_played_type", "FaceUp"},
          {"fortune", "No"},
          {"fortune_bet", 0.0},
          {"push_ace_high", "Yes"},
          {"push_ace_high_bet", 500.0}}},
        {0,
         250,
         50,
         0,
         {{"hands_played_revenue", 19.98},
          {"bet", 250.0},
          {"hands_played_type", "Regular"},
          {"fortune", "Yes"},
          {"fortune_bet", 50.0},
          {"push_ace_high", "No"},
          {"push_ace_high_bet", 0.0}}},
    };
    for (const auto& c : cases) {
        sink.Clear();
        SetSave("5000", "19.98", 12, c.table);
        Events().LogHandsPlayedEvent(c.play, c.fortune, c.aceHigh);
        EXPECT_EQ(OnlyEvent().name, "hands_played");
        EXPECT_EQ(OnlyEvent().parameters, c.expected) << "table " << c.table;
    }
}

TEST_F(FirebaseEventParametersTest, PurchaseReportsTheBalanceBeforeTheCreditAndHandsRemaining) {
    SetSave("1000000", "0", 321, 0);
    SetPlayBet("10000");
    Events().LogPurchaseEvent("chips_tier_3", 4.99);
    EXPECT_EQ(OnlyEvent().name, "purchase");
    // Hands remaining is the balance divided by the play bet: 1000000 / 10000 = 100. The revenue
    // is the price passed in, not the lifetime revenue from the save, which is 0 here. The hands
    // total is expected as a 64-bit integer, while the amounts are doubles.
    EXPECT_EQ(OnlyEvent().parameters, (Parameters{{"purchase_id", "chips_tier_3"},
                                                  {"purchase_chips_balance", 1000000.0},
                                                  {"hands_remaining", 100.0},
                                                  {"purchase_revenue", 4.99},
                                                  {"hands_played_total", std::int64_t{321}}}));
}

TEST_F(FirebaseEventParametersTest, PurchaseWithNoPlayBetReportsInfiniteHandsRemaining) {
    SetSave("2500", "0", 0, 0);
    // A stored bet that is not a usable amount counts as no bet, as at the table.
    for (const char* bet : {"0", "abc", "-50", "NaN"}) {
        sink.Clear();
        // Dividing without a check would go wrong in different ways: -50 would give 2500 / -50 =
        // -50 hands, and a NaN bet would make the quotient NaN.
        SetPlayBet(bet);
        Events().LogPurchaseEvent("chips_tier_1", 0.99);
        const auto* handsRemaining = OnlyEvent().Find("hands_remaining");
        // ASSERT leaves the test here when the parameter is missing, since the next line
        // dereferences the pointer.
        ASSERT_NE(handsRemaining, nullptr) << bet;
        EXPECT_EQ(std::get<double>(*handsRemaining), std::numeric_limits<double>::infinity())
            << bet;
    }
}

TEST_F(FirebaseEventParametersTest, PurchaseInTheLobbyReadsTheStoredPlayBet) {
    // No table has been open in this run: the bet the player last staked counts.
    SetSave("3000", "0", 0, 0);
    SetPlayBet("250");
    Events().LogPurchaseEvent("chips_tier_1", 0.99);
    const auto* handsRemaining = OnlyEvent().Find("hands_remaining");
    ASSERT_NE(handsRemaining, nullptr);
    // 3000 / 250 = 12, taken from the stored bet alone.
    EXPECT_EQ(std::get<double>(*handsRemaining), 12.0);
}

TEST_F(FirebaseEventParametersTest, BalanceChangesAreReportedUnderTheBalanceBeforeThem) {
    SetSave("80", "0", 0, 0);
    auto& globals = context.Service<save::GlobalsAccessor>();
    globals.RemoveMoneyWithEvent(50, save::ChipsSpentType::Gameplay);
    globals.AddMoneyWithEvent(20, save::ChipsEarnedType::None);
    globals.AddMoneyWithEvent(400, save::ChipsEarnedType::Gameplay);
    // Three changes give two events, as the None credit moves the balance silently: 80 - 50 = 30,
    // then 30 + 20 = 50, which is what the second event reports.
    ASSERT_EQ(sink.Events().size(), 2u);
    EXPECT_EQ(sink.Events()[0].parameters,
              (Parameters{{"chips_balance", 80.0}, {"chips_spent_gameplay", 50.0}}));
    EXPECT_EQ(sink.Events()[1].parameters,
              (Parameters{{"chips_balance", 50.0}, {"chips_earned_gameplay", 400.0}}));
}

TEST_F(FirebaseEventParametersTest, ChipsEconomyCarriesTheBalanceAsItIsAtTheCall) {
    SetSave("80", "0", 0, 0);
    // The store still holds 80 at this point. A caller that took off the 50 before logging would
    // report 30, so the event has to be logged ahead of the change.
    Events().LogCashSpentEvent(50, save::ChipsSpentType::Gameplay);
    EXPECT_EQ(OnlyEvent().parameters,
              (Parameters{{"chips_balance", 80.0}, {"chips_spent_gameplay", 50.0}}));
}

}  // namespace
}  // namespace paigow::economy
