/*
 * Keeps a coin bucket that fills as the player spends chips and goes back to its minimum when
 * bought. The value lives as text in the key-value store and is read again at each use, while the
 * cap follows the player's purchase segment. Each spend reaches AddCoins; the one that fills the
 * bucket asks for an upload of the saved keys, stamps the time and arms a popup, which
 * PayoutHandled then shows. BucketPurchased starts the next round.
 */
#include "economy/bucket/BucketHandler.h"

#include <algorithm>
#include <cmath>

#include "economy/FirebaseEventCreator.h"
#include "economy/bucket/GoldenBucketMaxedOutPopup.h"
#include "economy/titledata/PlayFabSegments.h"
#include "economy/titledata/PlayFabTitleData.h"
#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "save/DateParser.h"
#include "save/GlobalsAccessor.h"
#include "save/IPlayFabDataSync.h"
#include "save/InvariantText.h"
#include "save/KelTime.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::economy {

namespace {
using Keys = save::PlayerPrefKeys;
}

BucketHandler::BucketHandler(engine::Context& run)
    : context(run),
      moneySpent(run.Service<save::GlobalsAccessor>().OnMoneySpent,
                 [this](double amount, save::ChipsSpentType) { AddCoins(amount); }) {}

BucketHandler::~BucketHandler() = default;

BucketHandler& BucketHandler::Install(engine::Context& context) {
    BucketHandler& bucket = context.Service<BucketHandler>();
    // A purchase value provided earlier is kept, and calling Install again does not register a
    // second one.
    if (context.Find<IBucketPurchaseValue>() == nullptr)
        context.ProvideReference<IBucketPurchaseValue>(bucket);
    return bucket;
}

// Settings given through SetBucketSettings win over the title data; the defaults serve when
// neither is there.
GoldenBucketSettings BucketHandler::BucketSettings() const {
    if (bucketSettings) return *bucketSettings;
    if (const auto* titleData = context.Find<PlayFabTitleData>())
        return titleData->BucketSettings();
    return GoldenBucketSettings{};
}

void BucketHandler::SetBucketSettings(const GoldenBucketSettings& settings) {
    bucketSettings = settings;
}

// Reading can also write: missing or unreadable text, or a value below the minimum, is replaced in
// the store by the minimum, without raising OnBucketValueChanged.
double BucketHandler::BucketValue() {
    const double minimum = MinValue();
    const auto stored =
        save::InvariantText::ParseDouble(context.Store().GetString(Keys::GOLDEN_BUCKET_VALUE));
    // Infinity or NaN would make a bucket that is always full or never fills.
    if (stored && std::isfinite(*stored) && *stored >= minimum) return *stored;
    context.Store().SetString(Keys::GOLDEN_BUCKET_VALUE,
                              save::InvariantText::FormatDouble(minimum));
    return minimum;
}

// Stores the value as given, with no check against minimum or cap; AddCoins does the capping.
void BucketHandler::SetBucketValue(double value) {
    context.Store().SetString(Keys::GOLDEN_BUCKET_VALUE, save::InvariantText::FormatDouble(value));
    OnBucketValueChanged.Raise();
}

double BucketHandler::BucketCoinValue() {
    // The fraction stays in the store and goes on counting: 1234.9 is shown as 1234, and a further
    // 0.1 makes it 1235.
    return std::floor(BucketValue());
}

double BucketHandler::BucketMaxCoinValue() const {
    const GoldenBucketSettings settings = BucketSettings();
    // The segments are grouped as in ShortID; a change to one must be made in the other, or the id
    // and the cap no longer match.
    switch (context.Service<PlayFabSegments>().CurrentPurchaseSegment()) {
        case PurchaseSegment::SuperMinnow:
        case PurchaseSegment::Whale:
            return settings.mediumBucketMaxValue;
        case PurchaseSegment::SuperWhale:
        case PurchaseSegment::MegaWhale:
            return settings.bigBucketMaxValue;
        default:
            return settings.smallBucketMaxValue;
    }
}

bool BucketHandler::BucketMaxedOut() {
    return BucketValue() >= BucketMaxCoinValue();
}

float BucketHandler::FillRate() {
    const GoldenBucketSettings settings = BucketSettings();
    const float value = static_cast<float>(BucketValue());
    const float cap = static_cast<float>(BucketMaxCoinValue());
    // The share of a spend that goes into the bucket shrinks as it fills. With a cap of 10000 and
    // limits of 5 and 30 percent, a value of 2000 gives 0.4, held to 0.30, and 9500 gives 0.025,
    // raised to 0.05.
    const float share = (1.0f - value / cap) * 0.5f;
    const float floor = settings.fillRateMin / 100.0f;
    const float ceiling = settings.fillRateMax / 100.0f;
    if (share < floor) return floor;
    if (share > ceiling) return ceiling;
    return share;
}

int BucketHandler::BucketCoinIconID() {
    const double coins = BucketCoinValue();
    // A bucket at its minimum has no icon, shown by -1.
    if (coins <= MinValue()) return -1;
    const double ratio = coins / BucketMaxCoinValue();
    // The limits themselves belong to the lower icon: with a cap of 10000, 7500 coins give 1 and
    // 7501 give 2.
    if (ratio > 0.75) return 2;
    if (ratio > 0.25) return 1;
    if (ratio > 0) return 0;
    return -1;
}

std::string BucketHandler::ShortID() const {
    switch (context.Service<PlayFabSegments>().CurrentPurchaseSegment()) {
        case PurchaseSegment::SuperMinnow:
        case PurchaseSegment::Whale:
            return "2";
        case PurchaseSegment::SuperWhale:
        case PurchaseSegment::MegaWhale:
            return "3";
        default:
            return "1";
    }
}

std::optional<engine::DateTime> BucketHandler::ReadDate(std::string_view key) const {
    const std::string text = context.Store().GetString(key);
    if (text.empty()) return std::nullopt;
    return context.Service<save::DateParser>().Parse(text);
}

engine::DateTime BucketHandler::MaxedOutTimestamp() const {
    // MinValue means that no moment has been stored.
    return ReadDate(Keys::BUCKET_MAXED_OUT_TIMESTAMP).value_or(engine::DateTime::MinValue());
}

void BucketHandler::SetMaxedOutTimestamp(engine::DateTime moment) {
    context.Store().SetString(Keys::BUCKET_MAXED_OUT_TIMESTAMP,
                              save::InvariantText::FormatDate(moment));
}

engine::DateTime BucketHandler::NotificationTimeStamp() const {
    return ReadDate(Keys::BUCKET_NOTIFICATION_TIMESTAMP).value_or(engine::DateTime::MinValue());
}

void BucketHandler::SetNotificationTimeStamp(engine::DateTime moment) {
    context.Store().SetString(Keys::BUCKET_NOTIFICATION_TIMESTAMP,
                              save::InvariantText::FormatDate(moment));
}

void BucketHandler::AddCoins(double value) {
    // A full bucket takes nothing more, so the steps for a filled bucket run once per filling.
    if (BucketMaxedOut()) return;
    const double current = BucketValue();
    const double cap = BucketMaxCoinValue();
    // The addition is cut to the room left. With a cap of 10000 and a rate of 0.05, a spend of
    // 10000 at 9900 would add 500 but adds 100, which fills the bucket exactly.
    SetBucketValue(current + std::min(cap - current, static_cast<double>(FillRate()) * value));
    const bool full = BucketMaxedOut();
    if (full) {
        if (auto* sync = context.Find<save::IPlayFabDataSync>()) sync->UploadPlayerPrefKeys();
        SetMaxedOutTimestamp(context.Service<save::KelTime>().Now());
        if (SetBucketNotification) SetBucketNotification();
        // Must come before DoShowMaxedPopup is set below, since the popup is armed only while that
        // flag is false.
        AddListenerMaxedOutPopup();
    }
    DoShowMaxedPopup = full;
}

// Only records the purchase for analytics; the bucket is emptied by BucketPurchased.
void BucketHandler::RewardBucketPurchase(const PurchaseEvent& purchase) {
    std::string bucketType = purchase.product.id;
    // An id without the prefix is logged whole.
    if (const auto at = bucketType.find(StorePrefix); at != std::string::npos)
        bucketType.erase(at, StorePrefix.size());
    context.Service<FirebaseEventCreator>().LogEvent(
        AnalyticsEventName, AnalyticsParameter(std::string(AnalyticsParameterName), bucketType));
}

void BucketHandler::BucketPurchased() {
    if (CancelNotification) CancelNotification(NotificationID);
    DoShowMaxedPopup = false;
    SetBucketValue(MinValue());
    // Puts the notification time back to the value that also means none is stored.
    SetNotificationTimeStamp(engine::DateTime::MinValue());
    // Raised last, so that listeners already read the emptied bucket.
    OnBucketHandlerPurchased.Raise();
}

void BucketHandler::AddListenerMaxedOutPopup() {
    if (!DoShowMaxedPopup) maxedOutPopupArmed = true;
}

void BucketHandler::RemoveListenerMaxedOutPopup() {
    maxedOutPopupArmed = false;
}

void BucketHandler::ShowMaxedPopup() {
    GoldenBucketMaxedOutPopup::Show(context);
}

void BucketHandler::PayoutHandled() {
    // The flag stays set here; RemoveListenerMaxedOutPopup is what clears it.
    if (maxedOutPopupArmed) ShowMaxedPopup();
}

// The product id plays no part. The amount is the present content, so it has to be asked before
// BucketPurchased resets the bucket.
double BucketHandler::BucketPurchaseChips(const std::string&) {
    return BucketCoinValue();
}

void BucketHandler::BucketPurchased(const std::string&) {
    BucketPurchased();
}

}  // namespace paigow::economy
