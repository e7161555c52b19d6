#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "economy/bucket/BucketHandler.h"
#include "economy/bucket/GoldenBucketMaxedOutPopup.h"
#include "table/TableScreen.h"
#include "table/chips/ChipSelectionLogic.h"

namespace paigow::table {
namespace golden_bucket_prompt_test {

using economy::BucketHandler;
using Popup = economy::GoldenBucketMaxedOutPopup;
using test::TableScreen;

// Two pairs against jack high: the player takes both hands.
constexpr std::string_view DealerSeven = "2d 3c 4s 6d 8h Tc Js";
constexpr std::string_view PlayerSeven = "Kh Kd As Ad Qc Qs 7h";

class BucketTable {
public:
    BucketTable() {
        listeners.Add(table.Context().Shared<ChipSelectionLogic>().OnPayoutHandled, [this] {
            ++payouts;
            shownAtPayout = table.driver.IsVisible(Popup::NodeName);
        });
        table.Open();
    }
    BucketHandler& Bucket() { return table.Context().Service<BucketHandler>(); }
    // One hand from the chip to the end of its payout; whether the bucket's
    // dialog shows then.
    bool PlayHand() {
        const int before = payouts;
        table.result.reset();
        table.TapChip(100);
        table.StackNextDeal(DealerSeven, PlayerSeven);
        table.TapDeal();
        if (!table.WaitForSplit()) throw std::runtime_error("the hand never reached the split");
        table.PickLowHand("Kh", "Kd");
        table.TapSplit();
        if (!table.driver.StepUntil([&] { return payouts > before; }, 3000))
            throw std::runtime_error("the payout never ended");
        table.driver.Step(30);
        return table.driver.IsVisible(Popup::NodeName);
    }

    TableScreen table;
    int payouts = 0;
    bool shownAtPayout = false;

private:
    engine::SubscriptionSet listeners;
};

TEST(GoldenBucketPrompt, TheBetThatFillsTheBucketBringsItsDialogAfterThePayoutUntilClosed) {
    BucketTable at;
    at.Bucket().SetBucketValue(249'999);
    EXPECT_TRUE(at.PlayHand());
    EXPECT_DOUBLE_EQ(at.Bucket().BucketValue(), 250'000);
    // Not over the cards: only once the chips are paid.
    EXPECT_FALSE(at.shownAtPayout);
    EXPECT_TRUE(at.table.driver.IsVisible(Popup::MaxBadgeName));
    at.table.driver.Tap(Popup::CloseButtonName);
    at.table.driver.Step(30);
    EXPECT_FALSE(at.table.driver.IsVisible(Popup::NodeName));
    // Closed, it waits until the bucket is bought and fills anew.
    EXPECT_FALSE(at.PlayHand());
}

TEST(GoldenBucketPrompt, ABucketStillFillingStaysQuiet) {
    BucketTable at;
    EXPECT_FALSE(at.PlayHand());
    EXPECT_GT(at.Bucket().BucketValue(), at.Bucket().MinValue());
}

}  // namespace golden_bucket_prompt_test
}  // namespace paigow::table
