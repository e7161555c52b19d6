#pragma once

#include "engine/DateTime.h"

namespace paigow::engine {

// The device's wall clock, injected so tests control time.
class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    // Local time as the device shows it.
    virtual DateTime Now() const = 0;
    // UTC time of the device, not moved by time-zone changes.
    virtual DateTime UtcNow() const = 0;
    // A clock that the user cannot set: seconds since some fixed point, for
    // measuring elapsed time across a session (the device's uptime).
    virtual double UnbiasedSeconds() const = 0;
    // The time zone's standard offset from UTC (no daylight saving).
    virtual TimeSpan StandardUtcOffset() const = 0;
};

}  // namespace paigow::engine
