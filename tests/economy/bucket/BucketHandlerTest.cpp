/*
 * Checks how the golden bucket fills from bets, when it counts as full, what it stores and how the
 * lobby shows it. Bets go through the player's balance, so the path under test runs from a debit
 * through the handler to the stored value and the events. Purchase segments and a settings text
 * change the cap, and a lobby scene is loaded to compare its picture and texts with the value.
 * With the built-in settings the smallest bucket runs from 1000 to 250,000.
 */
#include "economy/bucket/BucketHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/bucket/GoldenBucket.h"
#include "economy/bucket/LobbyGoldenBucket.h"
#include "economy/titledata/GoldenBucketSettings.h"
#include "economy/titledata/PlayFabSegments.h"
#include "engine/Context.h"
#include "engine/HeadlessDriver.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/ChipsSpentType.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::economy {
namespace bucket_handler_test {

using Keys = save::PlayerPrefKeys;

class BucketHandlerTest : public ::testing::Test {
protected:
    engine::Context& Context() { return driver.GetContext(); }
    // Called at every use, so Install has to give back the handler already there: tests set
    // callbacks and flags through one call and rely on them in the next.
    BucketHandler& Bucket() { return BucketHandler::Install(Context()); }
    // Writes past the handler, to plant texts that SetBucketValue, which takes a number, could
    // not.
    void Store(const std::string& text) {
        Context().Store().SetString(Keys::GOLDEN_BUCKET_VALUE, text);
    }
    // A bet placed at the table: a debit of the balance.
    void Bet(double chips) {
        auto& globals = Context().Service<save::GlobalsAccessor>();
        // The credit covers the debit whatever the balance is. It must not fill the bucket itself,
        // as the fill test expects one change for a bet.
        globals.SetMoney(globals.Money() + chips);
        globals.RemoveMoneyWithEvent(chips, save::ChipsSpentType::Gameplay);
    }

    engine::HeadlessDriver driver;
};

struct FillCase {
    const char* name;
    double before;
    double bet;
    double after;
    bool full;
};

class BucketFillTest : public BucketHandlerTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(BucketFillTest, EveryDebitFillsByTheFallingShareUpToTheCap) {
    const FillCase& c = GetParam();
    // Set before the listener is attached, so announced counts the bet alone. Setting a full value
    // does not arm the dialog, as the row starting at 250,000 shows.
    Bucket().SetBucketValue(c.before);
    int announced = 0;
    engine::ScopedSubscription changed(Bucket().OnBucketValueChanged, [&] { ++announced; });
    Bet(c.bet);
    EXPECT_NEAR(Bucket().BucketValue(), c.after, 0.01);
    EXPECT_EQ(Bucket().BucketMaxedOut(), c.full);
    // Armed by the bet that filled it; a bet on a full bucket is ignored.
    EXPECT_EQ(Bucket().DoShowMaxedPopup, c.full && c.before < 250000);
    // A full bucket was left as it was: nothing to announce.
    EXPECT_EQ(announced, c.before >= 250000 ? 0 : 1);
}

// In chips: the first row gains 4980 of its 10,000. The floor turns 100,000 into 4000, and 500,000
// into 20,000, of which only 10,000 fit.
INSTANTIATE_TEST_SUITE_P(Defaults, BucketFillTest,
                         ::testing::Values(
                             // 0.5 x (1 - 1000 / 250000) = 0.498 of the bet.
                             FillCase{"Empty", 1000, 10000, 5980, false},
                             // The share 0.02 is raised to the floor of 4 %.
                             FillCase{"AtTheFloor", 240000, 100000, 244000, false},
                             // 4 % of 500,000 would overshoot: the bucket stops at its cap.
                             FillCase{"LimitedByTheCap", 240000, 500000, 250000, true},
                             // Half full: a quarter of the bet, which is exactly what is missing.
                             FillCase{"CapReachedExactly", 125000, 500000, 250000, true},
                             FillCase{"FullIgnoresBets", 250000, 100000, 250000, true}),
                         [](const ::testing::TestParamInfo<FillCase>& fill) {
                             return std::string(fill.param.name);
                         });

TEST_F(BucketHandlerTest, FillingUpArmsTheDialogOnceAndSchedulesTheReminder) {
    int reminders = 0;
    Bucket().SetBucketNotification = [&] { ++reminders; };
    Bucket().SetBucketValue(249000);
    EXPECT_FALSE(Bucket().MaxedOutPopupArmed());
    // The falling share would be 0.002 here, so the floor of 4 % applies: 4000 chips against 1000
    // missing fill the bucket.
    Bet(100000);
    EXPECT_TRUE(Bucket().MaxedOutPopupArmed());
    EXPECT_EQ(reminders, 1);
    EXPECT_NE(Context().Store().GetString(Keys::BUCKET_MAXED_OUT_TIMESTAMP), "");

    // Disarmed while the bucket stays full: a further bet must neither arm the dialog again nor
    // schedule a second reminder.
    Bucket().RemoveListenerMaxedOutPopup();
    Bet(100000);
    EXPECT_FALSE(Bucket().MaxedOutPopupArmed());
    EXPECT_EQ(reminders, 1);
}

TEST_F(BucketHandlerTest, StoredValuesThatAreNoFiniteNumberAtLeastTheMinimumReadAsTheMinimum) {
    // The texts fail in different ways: nothing to parse, not a number, infinite, too large for a
    // double, and 500, a good number below the minimum.
    for (const char* stored : {"", "abc", "nan", "NaN", "inf", "-Infinity", "1e999", "500"}) {
        SCOPED_TRACE(stored);
        Store(stored);
        EXPECT_DOUBLE_EQ(Bucket().BucketValue(), 1000);
        // Reading also repairs the store, writing the minimum back as text.
        EXPECT_EQ(Context().Store().GetString(Keys::GOLDEN_BUCKET_VALUE), "1000");
        // Such a value must neither block nor overflow the filling.
        Store(stored);
        // No read comes between the bad text and this bet, so the debit itself has to start from
        // 1000: 1000 + 4980 = 5980.
        Bet(10000);
        EXPECT_NEAR(Bucket().BucketValue(), 5980, 0.01);
    }
    Store("12345.5");
    EXPECT_DOUBLE_EQ(Bucket().BucketValue(), 12345.5);
    // The coin value drops the fraction that the bucket value keeps.
    EXPECT_DOUBLE_EQ(Bucket().BucketCoinValue(), 12345);
}

struct SegmentCase {
    PurchaseSegment segment;
    double cap;
    const char* product;
};

class BucketSegmentTest : public BucketHandlerTest,
                          public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(BucketSegmentTest, TheSegmentChoosesTheCapAndTheProduct) {
    Context().Service<PlayFabSegments>().SetCurrentPurchaseSegment(GetParam().segment);
    EXPECT_DOUBLE_EQ(Bucket().BucketMaxCoinValue(), GetParam().cap);
    EXPECT_EQ(Bucket().StoreID(), GetParam().product);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, BucketSegmentTest,
    ::testing::Values(SegmentCase{PurchaseSegment::NonSpender, 250000, "bucket1"},
                      SegmentCase{PurchaseSegment::Minnow, 250000, "bucket1"},
                      SegmentCase{PurchaseSegment::SuperMinnow, 1500000, "bucket2"},
                      SegmentCase{PurchaseSegment::Whale, 1500000, "bucket2"},
                      SegmentCase{PurchaseSegment::SuperWhale, 15000000, "bucket3"},
                      SegmentCase{PurchaseSegment::MegaWhale, 15000000, "bucket3"}));

TEST_F(BucketHandlerTest, ABiggerSegmentReopensAFullBucket) {
    Bucket().SetBucketValue(250000);
    EXPECT_TRUE(Bucket().BucketMaxedOut());
    Context().Service<PlayFabSegments>().SetCurrentPurchaseSegment(PurchaseSegment::Whale);
    // Nothing was added or taken. Full is judged against the current segment's cap, so 250,000 is
    // full for the small bucket and not for one of 1,500,000.
    EXPECT_FALSE(Bucket().BucketMaxedOut());
    Bet(10000);
    EXPECT_GT(Bucket().BucketValue(), 250000);
}

TEST_F(BucketHandlerTest, APartialSettingsTextKeepsTheBuiltInCapsItLeavesOut) {
    const auto settings = GoldenBucketSettings::FromJson(R"({"smallBucketMaxValue": 5000})");
    ASSERT_TRUE(settings.has_value());
    Bucket().SetBucketSettings(*settings);
    EXPECT_DOUBLE_EQ(Bucket().BucketMaxCoinValue(), 5000);
    auto& segments = Context().Service<PlayFabSegments>();
    segments.SetCurrentPurchaseSegment(PurchaseSegment::Whale);
    EXPECT_DOUBLE_EQ(Bucket().BucketMaxCoinValue(), 1500000);
    segments.SetCurrentPurchaseSegment(PurchaseSegment::MegaWhale);
    EXPECT_DOUBLE_EQ(Bucket().BucketMaxCoinValue(), 15000000);

    // The text left the floor and the minimum out: both are 0, and the
    // ceiling keeps its 50 %.
    segments.SetCurrentPurchaseSegment(PurchaseSegment::NonSpender);
    Store("");
    EXPECT_DOUBLE_EQ(Bucket().BucketValue(), 0);
    Bet(2000);
    // 0.5 x (1 - 0 / 5000) x 2000 = 1000. At 1000 the share is 0.4, and 400,000 chips far exceed
    // the 4000 missing, so the next bet ends at 5000.
    EXPECT_NEAR(Bucket().BucketValue(), 1000, 0.01);
    Bet(1'000'000);
    EXPECT_NEAR(Bucket().BucketValue(), 5000, 0.01);
    EXPECT_TRUE(Bucket().BucketMaxedOut());
}

TEST_F(BucketHandlerTest, BuyingEmptiesTheBucketAndCancelsTheReminder) {
    std::vector<int> cancelled;
    Bucket().CancelNotification = [&](int id) { cancelled.push_back(id); };
    int purchased = 0;
    engine::ScopedSubscription bought(Bucket().OnBucketHandlerPurchased, [&] { ++purchased; });
    Bucket().SetBucketValue(250000);
    // Armed by hand, since setting the value does not do it; otherwise the check after the
    // purchase would prove nothing.
    Bucket().DoShowMaxedPopup = true;
    // Asked before the purchase is carried out, because that puts the value back to 1000.
    EXPECT_DOUBLE_EQ(Bucket().BucketPurchaseChips("bucket1"), 250000);
    Bucket().BucketPurchased("bucket1");
    EXPECT_DOUBLE_EQ(Bucket().BucketValue(), 1000);
    EXPECT_FALSE(Bucket().DoShowMaxedPopup);
    EXPECT_EQ(cancelled, std::vector<int>{BucketHandler::NotificationID});
    EXPECT_EQ(purchased, 1);
}

struct PictureCase {
    double value;
    int icon;
    const char* percent;
    bool full;
};

class LobbyBucketTest : public BucketHandlerTest {
protected:
    void SetUp() override {
        driver.RegisterScene("Lobby", [](engine::Scene& scene) {
            engine::Node& canvas = scene.CreateRoot("LobbyCanvas");
            canvas.SetSize(1950, 900);
            LobbyGoldenBucket::Build(canvas, 0, 0);
        });
        // Installed before the scene is loaded, so the handler exists when the lobby's bucket is
        // built.
        BucketHandler::Install(Context());
        driver.LoadScene("Lobby");
        driver.Step();
    }
};

class BucketPictureTest : public LobbyBucketTest,
                          public ::testing::WithParamInterface<PictureCase> {};

TEST_P(BucketPictureTest, TheLobbyShowsTheCoinPictureOfItsThreshold) {
    const PictureCase& c = GetParam();
    Bucket().SetBucketValue(c.value);
    driver.Step();
    // All three pictures are checked, so an old one left visible fails too. With icon -1 none may
    // show.
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(driver.IsVisible(GoldenBucket::CoinSpriteName(index)), index == c.icon)
            << "picture " << index;
    EXPECT_EQ(Bucket().BucketCoinIconID(), c.icon);
    EXPECT_EQ(driver.Text(GoldenBucket::PercentName), c.percent);
    EXPECT_EQ(driver.IsVisible(LobbyGoldenBucket::FullTextName), c.full);
}

// The pictures change at 25 % and 75 % of 250,000, and the limit itself belongs to the lower one:
// 62,500 shows picture 0 and 62,501 picture 1.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, BucketPictureTest,
    ::testing::Values(PictureCase{1000.9, -1, "0%", false}, PictureCase{1001, 0, "0%", false},
                      PictureCase{62500, 0, "25%", false}, PictureCase{62501, 1, "25%", false},
                      PictureCase{187500, 1, "75%", false}, PictureCase{187501, 2, "75%", false},
                      PictureCase{250000, 2, "100%", true}));

TEST_F(LobbyBucketTest, TheLobbyValueFollowsEveryChange) {
    Bucket().SetBucketValue(123456.7);
    driver.Step();
    // Cut, not rounded: rounding would show 123,457.
    EXPECT_EQ(driver.Text(LobbyGoldenBucket::ValueTextName), "123,456");
}

}  // namespace bucket_handler_test
}  // namespace paigow::economy
