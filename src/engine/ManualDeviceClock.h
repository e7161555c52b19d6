#pragma once

#include "engine/DeviceClock.h"

namespace paigow::engine {

// A device clock that tests set and move by hand. Local time, UTC and the
// unbiased clock are independent, so a test can move the device's wall clock
// (as a player changing the time would) without touching the unbiased one.
class ManualDeviceClock final : public DeviceClock {
public:
    // Starts at 2024-01-01 00:00:00 UTC, local time equal to UTC, unbiased 0.
    ManualDeviceClock();
    // Local time is utc plus localOffset (standard offset plus any daylight saving).
    ManualDeviceClock(DateTime utc, TimeSpan localOffset, TimeSpan standard);

    DateTime Now() const override { return now; }
    DateTime UtcNow() const override { return utcNow; }
    double UnbiasedSeconds() const override { return unbiasedSeconds; }
    // The local time when the clock was made (or last SetUnbiasedNow), moved
    // on by Advance only: setting the wall clock does not touch it.
    DateTime UnbiasedNow() const override { return unbiasedNow; }
    TimeSpan StandardUtcOffset() const override { return standardOffset; }

    void SetNow(DateTime local) { now = local.WithKind(DateTime::Kind::Local); }
    void SetUtcNow(DateTime utc) { utcNow = utc.WithKind(DateTime::Kind::Utc); }
    void SetUnbiasedSeconds(double seconds) { unbiasedSeconds = seconds; }
    void SetUnbiasedNow(DateTime local) { unbiasedNow = local.WithKind(DateTime::Kind::Local); }
    void SetStandardUtcOffset(TimeSpan offset) { standardOffset = offset; }
    // Sets UTC and local time together.
    void SetTime(DateTime utc, TimeSpan localOffset);
    // Time passes: local, UTC and unbiased time all move by span.
    void Advance(TimeSpan span);

private:
    DateTime now;
    DateTime utcNow;
    DateTime unbiasedNow;
    double unbiasedSeconds = 0;
    TimeSpan standardOffset;
};

}  // namespace paigow::engine
