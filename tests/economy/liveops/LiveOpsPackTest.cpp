/*
 * Checks how an offer's text is read and how the pack made from it runs out. The first tests give
 * LiveOpsPack texts of the form pack;bonus;number and compare the parsed values. The fixture then
 * starts packs through LiveOpsPackData on a headless driver and moves the device clock by hand.
 * The pack's state lives in the driver's store and not in the LiveOpsPackData object, so the tests
 * can make a new object for each question or write the stored texts themselves.
 */
#include "economy/liveops/LiveOpsPack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/liveops/LiveOpsPackData.h"
#include "engine/HeadlessDriver.h"
#include "save/KelTime.h"

namespace paigow::economy {
namespace live_ops_pack_test {

// The values after offer matter only for accepted texts; refused ones leave them at zero and are
// not compared further.
struct PackCase {
    const char* text;
    bool offer;
    double price = 0;
    int pricePoint = 0;
    int picture = 0;
    double baseCoins = 0;
    double rewardCoins = 0;
};

// In the first case 4.99 gives price point 5 and 5,000,000 base coins, and a bonus of 25 percent
// makes 6,250,000. The bonus range includes both of its ends: 0 and 1000 are read, while -5 and
// 1000.5 are refused.
TEST(LiveOpsPackTest, ReadsOnlyOffersOfTheFourteenPacksWithAFiniteBonus) {
    const std::vector<PackCase> cases = {
        {"liveops_4_99;25;7", true, 4.99, 5, 0, 5'000'000, 6'250'000},
        {"liveops_19_99;30;1", true, 19.99, 20, 1, 20'000'000, 26'000'000},
        {"liveops_99_99;100;2", true, 99.99, 100, 3, 100'000'000, 200'000'000},
        {"liveops_0_99;0;3", true, 0.99, 1, 0, 1'000'000, 1'000'000},
        {"liveops_39_99;12.5;4", true, 39.99, 40, 2, 40'000'000, 45'000'000},
        {"liveops_14_99;1000;5", true, 14.99, 15, 1, 15'000'000, 165'000'000},
        // Computed in double: a hair below a whole chip is that chip.
        {"liveops_0_99;256.02;6", true, 0.99, 1, 0, 1'000'000, 3'560'200},
        {"liveops_69_99;0.5;8", true, 69.99, 70, 3, 70'000'000, 70'350'000},
        {"liveops_4_99;25", false},
        {"liveops_4_99", false},
        {"", false},
        {"liveops_5;10;1", false},
        {"pack1;25;7", false},
        {"liveops_4_99;lots;7", false},
        {"liveops_4_99;;7", false},
        {"liveops_4_99;NaN;7", false},
        {"liveops_4_99;Infinity;7", false},
        {"liveops_4_99;-5;7", false},
        {"liveops_4_99;1000.5;7", false},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<LiveOpsPack> pack = LiveOpsPack::Parse(c.text);
        // Stops at a wrong verdict, so the lines below do not read from an empty optional.
        ASSERT_EQ(pack.has_value(), c.offer);
        if (!pack) continue;
        EXPECT_DOUBLE_EQ(pack->Price(), c.price);
        EXPECT_EQ(pack->PricePoint(), c.pricePoint);
        EXPECT_EQ(LiveOpsPack::PricePointToIndex(pack->PricePoint()), c.picture);
        // Coins are compared exactly, unlike the price, which may differ by a rounding step.
        EXPECT_EQ(pack->BaseCoins(), c.baseCoins);
        EXPECT_EQ(pack->RewardCoins(), c.rewardCoins);
        EXPECT_EQ(pack->Text(), c.text);
    }
}

// The third field has to be there, since "liveops_4_99;25" is refused above, but it need not be a
// number: "seven" leaves the ID empty.
TEST(LiveOpsPackTest, TheOfferNumberIsReadButNotRequired) {
    EXPECT_EQ(LiveOpsPack::Parse("liveops_4_99;25;7")->ID(), 7);
    const std::optional<LiveOpsPack> unnumbered = LiveOpsPack::Parse("liveops_4_99;25;seven");
    ASSERT_TRUE(unnumbered);
    EXPECT_FALSE(unnumbered->ID());
    EXPECT_EQ(LiveOpsPack::GetPriceString("liveops_0_99"), "$0.99");
    EXPECT_EQ(LiveOpsPack::GetPriceString("liveops_99_99"), "$99.99");
    // A pack name without a part for the cents has no price text.
    EXPECT_EQ(LiveOpsPack::GetPriceString("liveops_5"), "");
}

// A pack held by the player, on the trusted clock of a device that has had
// no server time (the device's own clock, moved by the test).
class LiveOpsPackDataTest : public testing::Test {
protected:
    LiveOpsPackDataTest() {
        driver.DeviceClock().SetTime(
            engine::DateTime::FromParts(2024, 3, 1, 12, 0, 0, 0, engine::DateTime::Kind::Utc),
            engine::TimeSpan());
        driver.DeviceClock().SetStandardUtcOffset(engine::TimeSpan());
    }
    // Makes a new object each time, so a check passes only when the state outlives the object that
    // wrote it.
    LiveOpsPackData Data() { return LiveOpsPackData(driver.GetContext()); }
    void Advance(double seconds) {
        driver.DeviceClock().Advance(engine::TimeSpan::FromSeconds(seconds));
    }

    engine::HeadlessDriver driver;
};

TEST_F(LiveOpsPackDataTest, RunsTwentyFourHoursFromItsReceipt) {
    ASSERT_TRUE(Data().StartPack(*LiveOpsPack::Parse("liveops_4_99;25;7")));
    // Each step is counted from the one before, so the times since receipt are 1, 5,401, 86,399,
    // 86,400 and 90,000 seconds. At exactly 86,400 the pack is over, and the remaining time stays
    // at 0 instead of going negative.
    struct Moment {
        const char* what;
        double after;
        int remaining;
        bool active;
    };
    const std::vector<Moment> moments = {
        {"one second after receipt", 1, 86'399, true},
        {"an hour and a half later", 5'400, 80'999, true},
        {"one second before the end", 80'998, 1, true},
        {"noon the next day", 1, 0, false},
        {"later still", 3'600, 0, false},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        Advance(m.after);
        EXPECT_EQ(Data().RemainingSecond(), m.remaining);
        EXPECT_EQ(Data().PackIsActive(), m.active);
    }
    EXPECT_EQ(save::KelTime::FormatTimeForTimer(86'399), "23:59:59");
    // The reward can still be read after the pack has run out.
    EXPECT_EQ(Data().RewardCoins(), 6'250'000);
}

// The clock stands at noon on 1 March, so a start at 11:00 that day leaves 23 hours. The first
// case proves that this start works, which leaves the pack text as the reason when the next three
// fail.
TEST_F(LiveOpsPackDataTest, AStoredPackIsActiveOnlyWhenItIsAnOfferWithTimeLeft) {
    struct Stored {
        const char* pack;
        const char* start;
        bool active;
    };
    const std::vector<Stored> cases = {
        {"liveops_4_99;25;7", "03/01/2024 11:00:00", true},
        {"liveops_4_99;25", "03/01/2024 11:00:00", false},
        {"liveops_5;10;1", "03/01/2024 11:00:00", false},
        {"liveops_4_99;NaN;7", "03/01/2024 11:00:00", false},
        // A start in the future (a clock that was wrong) runs no timer.
        {"liveops_4_99;25;7", "03/02/2024 11:00:00", false},
        {"liveops_4_99;25;7", "", false},
        {"liveops_4_99;25;7", "not a date", false},
    };
    for (const Stored& c : cases) {
        SCOPED_TRACE(std::string(c.pack) + " from " + c.start);
        // Both keys are written in each case, so nothing is left over from the case before.
        driver.Store().SetString(LiveOpsPackData::PackKey, c.pack);
        driver.Store().SetString(LiveOpsPackData::StartDateKey, c.start);
        EXPECT_EQ(Data().PackIsActive(), c.active);
    }
}

TEST_F(LiveOpsPackDataTest, TheSameOfferReadAgainDoesNotStartOver) {
    const LiveOpsPackData data = Data();
    ASSERT_TRUE(data.StartPack(*LiveOpsPack::Parse("liveops_4_99;25;7")));
    Advance(3'600);
    // Its removal on the server failed, and the next round reads it again.
    EXPECT_FALSE(data.StartPack(*LiveOpsPack::Parse("liveops_4_99;25;7")));
    // The first start still counts: 86,400 - 3,600 = 82,800. A restart would show 86,400.
    EXPECT_EQ(data.RemainingSecond(), 82'800);
    // A new offer replaces it and has its own 24 hours.
    EXPECT_TRUE(data.StartPack(*LiveOpsPack::Parse("liveops_9_99;50;8")));
    EXPECT_EQ(data.RemainingSecond(), 86'400);
    EXPECT_EQ(data.PackID(), "liveops_9_99");
    // Bought, it ends; the same number arriving after that is a new pack.
    data.EndPack();
    EXPECT_FALSE(data.PackIsActive());
    EXPECT_TRUE(data.StartPack(*LiveOpsPack::Parse("liveops_9_99;50;8")));
    EXPECT_TRUE(data.PackIsActive());
}

}  // namespace live_ops_pack_test
}  // namespace paigow::economy
