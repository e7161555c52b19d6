/*
 * Keeps the bonus interval as one stored timestamp and works out the wait from it on each query.
 * SetTimer, Reset and Claimed write that timestamp through StoreMoment, and GetRemainingTime,
 * though const, may restart the timer too. An instance holds nothing but the context, so callers
 * can make one on the spot.
 */
#include "economy/freebonus/FreeBonus.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/Context.h"
#include "engine/DateTime.h"
#include "engine/KeyValueStore.h"
#include "engine/KeyValueTransaction.h"
#include "engine/Log.h"
#include "save/GlobalsAccessor.h"
#include "save/InvariantText.h"
#include "save/KelTime.h"

namespace paigow::economy {

namespace {
constexpr double SecondsPerDay = 86400;
}  // namespace

FreeBonus::FreeBonus(engine::Context& runContext) : context(runContext) {}

engine::KeyValueStore& FreeBonus::Store() const {
    return context.Store();
}

bool FreeBonus::HasTrustedTime() const {
    return context.Service<save::KelTime>().DidInitialTimeGrab();
}

int FreeBonus::GetRemainingTime() const {
    const std::string stamp = Store().GetString(TimestampKey);
    if (stamp.empty()) return 0;
    const save::KelTime& clock = context.Service<save::KelTime>();
    const engine::DateTime collected = clock.Parse(stamp);
    // Rounding down keeps the last second on the countdown: after 7199.5 seconds elapsed is 7199
    // and one second remains.
    const double elapsed = std::floor((clock.Now() - collected).TotalSeconds());
    // A stamp in the future makes elapsed negative. One 60 seconds ahead gives 7260, past the
    // limit of 7210, while one 5 seconds ahead gives 7205 and is left alone.
    const double remaining = secondsToWait - elapsed;
    // Only the trusted clock may judge a moment to lie in the future: the
    // device's own, set back, would start the interval early.
    if (remaining > secondsToWait + FutureToleranceSeconds && HasTrustedTime()) SetTimer();
    // The negated test sends a NaN to 0 as well, which must not reach the cast below.
    if (!(remaining > 0)) return 0;
    // Converting a double beyond the int range is undefined, so a huge wait is capped first.
    return remaining >= INT_MAX ? INT_MAX : static_cast<int>(remaining);
}

bool FreeBonus::IsClaimable() const {
    // With no stamp stored the wait is 0, so before the first collection the clock test alone
    // holds the bonus back.
    return HasTrustedTime() && GetRemainingTime() <= 0;
}

std::string FreeBonus::RemainingTimeText(bool fixedWidthDigits) const {
    if (!HasTrustedTime()) return std::string(ConnectingText);
    return FormatRemainingTime(GetRemainingTime(), fixedWidthDigits);
}

void FreeBonus::StoreMoment(double secondsFromNow) const {
    const engine::DateTime now = context.Service<save::KelTime>().Now();
    Store().SetString(TimestampKey,
                      save::InvariantText::FormatDate(now.AddSeconds(secondsFromNow)));
}

void FreeBonus::SetTimer() const {
    StoreMoment(0);
}

void FreeBonus::Reset() const {
    // A day back is well past the interval: 7200 - 86400 is negative, which GetRemainingTime
    // reports as 0.
    StoreMoment(-SecondsPerDay);
}

void FreeBonus::Claimed() const {
    // The count and the timer go together: a count without its timer would
    // leave the bonus open for another collection.
    engine::KeyValueTransaction booking(Store());
    SetClaimedFreeBonuses(ClaimedFreeBonuses() + 1);
    SetTimer();
    // A failed commit ends the method here, so no reminder is scheduled for a collection that was
    // not saved.
    if (!booking.Commit()) {
        context.GetLog().Error(BookingFailedLog);
        return;
    }
    const auto& schedule = context.Shared<FreeBonus>().ScheduleFreeBonusNotification;
    if (schedule && context.Service<save::GlobalsAccessor>().NotificationsOn()) schedule();
}

std::int32_t FreeBonus::ClaimedFreeBonuses() const {
    return Store().GetInt(ClaimedKey, 0);
}

void FreeBonus::SetClaimedFreeBonuses(std::int32_t value) const {
    Store().SetInt(ClaimedKey, value);
}

std::string FreeBonus::FormatRemainingTime(int seconds, bool fixedWidthDigits) {
    const int shown = seconds < 0 ? 0 : seconds;
    char hours[16];
    char minutes[4];
    char rest[4];
    std::snprintf(hours, sizeof hours, "%d", shown / 3600);
    // For 5025 seconds, 5025 / 60 is 83 whole minutes and 83 % 60 leaves 23.
    std::snprintf(minutes, sizeof minutes, "%02d", shown / 60 % 60);
    std::snprintf(rest, sizeof rest, "%02d", shown % 60);
    const auto wrap = [fixedWidthDigits](const char* number) {
        if (!fixedWidthDigits) return std::string(number);
        return "<mspace=0.7em>" + std::string(number) + "</mspace>";
    };
    return wrap(hours) + ":" + wrap(minutes) + ":" + wrap(rest);
}

}  // namespace paigow::economy
