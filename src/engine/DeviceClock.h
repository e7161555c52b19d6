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
    // Local date and time that ignores changes the user makes to the device
    // clock while the game runs: the local time at start moved on by the
    // unbiased clock. A clock that has no such notion gives Now().
    virtual DateTime UnbiasedNow() const { return Now(); }
    // The time zone's standard offset from UTC (no daylight saving).
    virtual TimeSpan StandardUtcOffset() const = 0;
};

}  // namespace paigow::engine
