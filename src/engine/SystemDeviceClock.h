#pragma once

#include <cstdint>

#include "engine/DeviceClock.h"

namespace paigow::engine {

// The desktop's real clocks: the system's wall clock and time zone, and the
// monotonic clock for unbiased time. The time zone is looked up afresh on
// each call, so a zone change while the game runs is seen at once.
class SystemDeviceClock final : public DeviceClock {
public:
    SystemDeviceClock();
    DateTime Now() const override;
    DateTime UtcNow() const override;
    double UnbiasedSeconds() const override;
    DateTime UnbiasedNow() const override;
    TimeSpan StandardUtcOffset() const override;

private:
    std::int64_t startUtcTicks;
    double startUnbiased;
};

}  // namespace paigow::engine
