#include "engine/SystemDeviceClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace paigow::engine {

namespace {

// Ticks of 1970-01-01 00:00:00 since 0001-01-01.
constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

std::int64_t UtcTicksNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    using Tick = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return UnixEpochTicks + std::chrono::duration_cast<Tick>(sinceEpoch).count();
}

// Seconds east of UTC that the local zone applies at the given moment.
long OffsetSecondsAt(std::time_t moment) {
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

std::time_t MidMonthUtc(int yearSince1900, int month) {
    std::tm date{};
    date.tm_year = yearSince1900;
    date.tm_mon = month;
    date.tm_mday = 15;
    date.tm_hour = 12;
    return timegm(&date);
}

// UTC ticks shown in the local zone as it stands now.
DateTime ToLocal(std::int64_t utcTicks) {
    tzset();
    const std::time_t seconds =
        static_cast<std::time_t>((utcTicks - UnixEpochTicks) / TimeSpan::TicksPerSecond);
    const TimeSpan offset = TimeSpan::FromSeconds(static_cast<double>(OffsetSecondsAt(seconds)));
    return (DateTime(utcTicks) + offset).WithKind(DateTime::Kind::Local);
}

}  // namespace

SystemDeviceClock::SystemDeviceClock()
    : startUtcTicks(UtcTicksNow()), startUnbiased(UnbiasedSeconds()) {}

// The start's UTC moved on by the monotonic clock, shown in today's zone: a
// trip across zones shows, winding the clock does not.
DateTime SystemDeviceClock::UnbiasedNow() const {
    const TimeSpan elapsed = TimeSpan::FromSeconds(UnbiasedSeconds() - startUnbiased);
    return ToLocal((DateTime(startUtcTicks) + elapsed).Ticks());
}

DateTime SystemDeviceClock::Now() const {
    return ToLocal(UtcTicksNow());
}

DateTime SystemDeviceClock::UtcNow() const {
    return DateTime(UtcTicksNow(), DateTime::Kind::Utc);
}

double SystemDeviceClock::UnbiasedSeconds() const {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceStart).count();
}

// Daylight saving always moves the clock forward from the zone's winter
// time, in either hemisphere, so the smaller of a January and a July offset
// is the standard one. (tm_isdst is no help in zones such as Europe/Dublin,
// whose time-zone data marks the winter time as the exception.)
TimeSpan SystemDeviceClock::StandardUtcOffset() const {
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    gmtime_r(&now, &today);
    const long january = OffsetSecondsAt(MidMonthUtc(today.tm_year, 0));
    const long july = OffsetSecondsAt(MidMonthUtc(today.tm_year, 6));
    return TimeSpan::FromSeconds(static_cast<double>(std::min(january, july)));
}

}  // namespace paigow::engine
