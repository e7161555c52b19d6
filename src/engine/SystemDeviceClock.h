#pragma once

#include "engine/DeviceClock.h"

namespace paigow::engine {

// The desktop's real clocks: the system's wall clock and time zone, and the
// monotonic clock for unbiased time. The time zone is looked up afresh on
// each call, so a zone change while the game runs is seen at once.
class SystemDeviceClock final : public DeviceClock {
public:
    DateTime Now() const override;
    DateTime UtcNow() const override;
    double UnbiasedSeconds() const override;
    TimeSpan StandardUtcOffset() const override;
};

}  // namespace paigow::engine
