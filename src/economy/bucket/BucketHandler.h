#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "economy/purchase/IBucketPurchaseValue.h"
#include "economy/purchase/PurchaseEvent.h"
#include "economy/titledata/GoldenBucketSettings.h"
#include "engine/DateTime.h"
#include "engine/Event.h"

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// The golden bucket: a piggy bank that takes a share of every chip the player
// bets, up to a cap that grows with the player's purchase segment, and that
// is emptied only by buying its product, which pays what it holds. The
// share falls as the bucket fills. Reached as
// context.Service<economy::BucketHandler>(); Install also makes it the
// purchase manager's IBucketPurchaseValue.
class BucketHandler final : public IBucketPurchaseValue {
public:
    static constexpr std::string_view StorePrefix = "bucket";
    // The bucket-full reminder's identifier among the local notifications.
    static constexpr int NotificationID = 8;
    static constexpr std::string_view AnalyticsEventName = "golden_bucket";
    static constexpr std::string_view AnalyticsParameterName = "bucket_type";

    explicit BucketHandler(engine::Context& context);
    ~BucketHandler() override;
    BucketHandler(const BucketHandler&) = delete;
    BucketHandler& operator=(const BucketHandler&) = delete;

    // Makes the bucket and lets bucket products pay it; a second call adds
    // nothing.
    static BucketHandler& Install(engine::Context& context);

    // Set here, else those the title data brought, else the built-in ones.
    GoldenBucketSettings BucketSettings() const;
    void SetBucketSettings(const GoldenBucketSettings& settings);
    double MinValue() const { return BucketSettings().minValue; }

    // A stored value that is no finite number, or lies below the minimum,
    // is replaced by the minimum.
    double BucketValue();
    void SetBucketValue(double value);
    double BucketCoinValue();
    void SetBucketCoinValue(double value) { SetBucketValue(value); }

    // The cap of the player's purchase segment.
    double BucketMaxCoinValue() const;
    bool BucketMaxedOut();
    // The share of a bet that goes in, from the value before the bet.
    float FillRate();
    // Which of the three coin pictures shows (low, middle, high); -1: none.
    int BucketCoinIconID();
    // "1", "2" or "3" by segment; the product is StoreID.
    std::string ShortID() const;
    std::string StoreID() const { return std::string(StorePrefix) + ShortID(); }

    engine::DateTime MaxedOutTimestamp() const;
    void SetMaxedOutTimestamp(engine::DateTime moment);
    engine::DateTime NotificationTimeStamp() const;
    void SetNotificationTimeStamp(engine::DateTime moment);

    // Feeds a bet.
    void AddCoins(double value);
    // Reports a bucket purchase, once its chips have been credited.
    void RewardBucketPurchase(const PurchaseEvent& purchase);
    // Empties the bucket after it was paid.
    void BucketPurchased();

    // The full-bucket dialog opens after each payout at the table while
    // armed; closing it disarms it.
    void AddListenerMaxedOutPopup();
    void RemoveListenerMaxedOutPopup();
    bool MaxedOutPopupArmed() const { return maxedOutPopupArmed; }
    void ShowMaxedPopup();
    // Told by the table after every payout.
    void PayoutHandled();

    // The dialog is armed; not kept across runs.
    bool DoShowMaxedPopup = false;

    engine::Event<> OnBucketValueChanged;
    engine::Event<> OnBucketHandlerPurchased;

    // The local notifications' hooks: schedule the bucket-full reminder,
    // and cancel a notification by identifier. Either may be absent.
    std::function<void()> SetBucketNotification;
    std::function<void(int)> CancelNotification;

    double BucketPurchaseChips(const std::string& productID) override;
    void BucketPurchased(const std::string& productID) override;

private:
    std::optional<engine::DateTime> ReadDate(std::string_view key) const;

    engine::Context& context;
    std::optional<GoldenBucketSettings> bucketSettings;
    bool maxedOutPopupArmed = false;
    engine::ScopedSubscription moneySpent;
};

}  // namespace paigow::economy
