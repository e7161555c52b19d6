/*
 * Holds hand-set clock values that move together only in Advance; SetTime changes UTC and local
 * time and leaves the unbiased values alone.
 */
#include "engine/ManualDeviceClock.h"

namespace paigow::engine {

ManualDeviceClock::ManualDeviceClock()
    : ManualDeviceClock(DateTime::FromParts(2024, 1, 1, 0, 0, 0, 0, DateTime::Kind::Utc),
                        TimeSpan(), TimeSpan()) {}

ManualDeviceClock::ManualDeviceClock(DateTime utc, TimeSpan localOffset, TimeSpan standard)
    : standardOffset(standard) {
    SetTime(utc, localOffset);
    // Must follow SetTime, which fills in the local time copied here.
    SetUnbiasedNow(now);
}

void ManualDeviceClock::SetTime(DateTime utc, TimeSpan localOffset) {
    SetUtcNow(utc);
    SetNow(utc + localOffset);
}

void ManualDeviceClock::Advance(TimeSpan span) {
    now = now + span;
    utcNow = utcNow + span;
    unbiasedNow = unbiasedNow + span;
    unbiasedSeconds += span.TotalSeconds();
}

}  // namespace paigow::engine
