#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <string>

namespace paigow::engine {

// A length of time in 100-nanosecond ticks, like the platform's TimeSpan.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    constexpr TimeSpan() = default;
    static constexpr std::int64_t MaxTicks = std::numeric_limits<std::int64_t>::max();
    constexpr explicit TimeSpan(std::int64_t tickCount) : ticks(tickCount) {}
    // Rounds to the nearest tick; NaN gives zero and lengths beyond the range
    // saturate at +-MaxTicks, so an absurd number of days cannot wrap around.
    static constexpr TimeSpan FromSeconds(double s) {
        const double scaled = s * TicksPerSecond;
        if (!(scaled == scaled)) return TimeSpan(0);
        constexpr double twoTo63 = 9223372036854775808.0;
        if (scaled >= twoTo63) return TimeSpan(MaxTicks);
        if (scaled <= -twoTo63) return TimeSpan(-MaxTicks);
        return TimeSpan(static_cast<std::int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5));
    }
    static constexpr TimeSpan FromMinutes(double m) { return FromSeconds(m * 60); }
    static constexpr TimeSpan FromHours(double h) { return FromSeconds(h * 3600); }
    static constexpr TimeSpan FromDays(double d) { return FromSeconds(d * 86400); }
    constexpr std::int64_t Ticks() const { return ticks; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    constexpr double TotalMinutes() const { return TotalSeconds() / 60; }
    constexpr double TotalHours() const { return TotalSeconds() / 3600; }
    constexpr double TotalDays() const { return TotalSeconds() / 86400; }
    // Sums and differences saturate like FromSeconds instead of overflowing.
    constexpr TimeSpan operator+(TimeSpan o) const {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(ticks, o.ticks, &sum)) {
            return TimeSpan(o.ticks > 0 ? MaxTicks : -MaxTicks);
        }
        return TimeSpan(sum);
    }
    constexpr TimeSpan operator-(TimeSpan o) const {
        std::int64_t difference = 0;
        if (__builtin_sub_overflow(ticks, o.ticks, &difference)) {
            return TimeSpan(o.ticks < 0 ? MaxTicks : -MaxTicks);
        }
        return TimeSpan(difference);
    }
    constexpr TimeSpan operator-() const {
        return TimeSpan(ticks == -MaxTicks - 1 ? MaxTicks : -ticks);
    }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t ticks = 0;
};

// A calendar date and time in 100-nanosecond ticks since 0001-01-01 00:00:00,
// proleptic Gregorian, like the platform's DateTime. The kind says whether it
// is UTC, local or unspecified; comparisons look at ticks only.
class DateTime {
public:
    enum class Kind { Unspecified, Utc, Local };
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    constexpr DateTime() = default;
    // Ticks outside MinValue..MaxValue are clamped to the nearer end.
    constexpr explicit DateTime(std::int64_t tickCount, Kind dateKind = Kind::Unspecified)
        : ticks(tickCount < 0 ? 0 : (tickCount > MaxTicks ? MaxTicks : tickCount)),
          kind(dateKind) {}
    // Throws std::out_of_range for a date that does not exist.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, int millisecond = 0, Kind kind = Kind::Unspecified);
    static bool IsValidDate(int year, int month, int day);
    static int DaysInMonth(int year, int month);
    static bool IsLeapYear(int year);
    static constexpr DateTime MinValue() { return DateTime(0); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
    // Seconds since 1970-01-01 00:00:00 and back.
    static DateTime FromUnixSeconds(double seconds, Kind kind = Kind::Utc);
    double ToUnixSeconds() const;

    constexpr std::int64_t Ticks() const { return ticks; }
    constexpr Kind GetKind() const { return kind; }
    constexpr DateTime WithKind(Kind k) const { return DateTime(ticks, k); }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
    int DayOfYear() const;
    DateTime Date() const;  // midnight of the same day

    // Saturate at MinValue and MaxValue instead of overflowing.
    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const;
    TimeSpan operator-(DateTime other) const { return TimeSpan(ticks - other.ticks); }
    DateTime AddSeconds(double s) const { return *this + TimeSpan::FromSeconds(s); }
    DateTime AddMinutes(double m) const { return *this + TimeSpan::FromMinutes(m); }
    DateTime AddHours(double h) const { return *this + TimeSpan::FromHours(h); }
    DateTime AddDays(double d) const { return *this + TimeSpan::FromDays(d); }

    constexpr bool operator==(const DateTime& o) const { return ticks == o.ticks; }
    constexpr auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }

    // "MM/dd/yyyy HH:mm:ss", as the invariant culture writes a date.
    std::string ToInvariantString() const;

private:
    std::int64_t ticks = 0;
    Kind kind = Kind::Unspecified;
};

}  // namespace paigow::engine
