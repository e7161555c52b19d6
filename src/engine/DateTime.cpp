/*
 * Turns 100-nanosecond tick counts into calendar fields and back. FromParts checks its input,
 * counts whole days with DaysFromCivil and adds the time of day; Year, Month and Day go the other
 * way by dividing down to days and passing them to CivilFromDays. The time getters need only
 * division and remainder, because ticks is never negative. FromParts throws for a date or time
 * that does not exist, while arithmetic and Unix times beyond the range stop at its ends.
 */
#include "engine/DateTime.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace paigow::engine {

namespace {

constexpr std::int64_t TicksPerMillisecond = 10'000;
constexpr std::int64_t TicksPerMinute = TimeSpan::TicksPerSecond * 60;
constexpr std::int64_t TicksPerHour = TicksPerMinute * 60;
constexpr std::int64_t TicksPerDay = TicksPerHour * 24;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpochDays = 719'162;
constexpr std::int64_t UnixEpochTicks = UnixEpochDays * TicksPerDay;

struct CivilDate {
    int year;
    int month;
    int day;
};

// Days since 0001-01-01 of a proleptic Gregorian date, counted in 400-year
// eras that start on 1 March so that the leap day falls at the end of a year.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // January and February count as months 10 and 11 of the year before, so 1 January 0001 has y =
    // 0.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
    // The days before a shifted month follow a pattern of 153 days per five months: April is month
    // 1, and (153 + 2) / 5 = 31 is the length of March.
    const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t daysSince1970 = era * 146'097 + dayOfEra - 719'468;
    return daysSince1970 + UnixEpochDays;
}

CivilDate CivilFromDays(std::int64_t daysSince0001) {
    const std::int64_t z = daysSince0001 - UnixEpochDays + 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t dayOfEra = z - era * 146'097;
    // Takes out the leap days so that dividing by 365 cannot run into the next year. On the last
    // day of an era, 146096 - 100 + 4 - 1 = 145999 gives year 399; without the last term it would
    // be 400.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const std::int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

void Require(bool condition, const char* what) {
    if (!condition) throw std::out_of_range(what);
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    Require(month >= 1 && month <= 12, "month must be 1..12");
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// The month is tested before DaysInMonth is called, since that throws for a month outside 1..12;
// this way a bad date gives false and no exception.
bool DateTime::IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int millisecond, Kind kind) {
    Require(IsValidDate(year, month, day), "the date does not exist");
    Require(hour >= 0 && hour <= 23, "hour must be 0..23");
    Require(minute >= 0 && minute <= 59, "minute must be 0..59");
    Require(second >= 0 && second <= 59, "second must be 0..59");
    Require(millisecond >= 0 && millisecond <= 999, "millisecond must be 0..999");
    const std::int64_t ticks = DaysFromCivil(year, month, day) * TicksPerDay + hour * TicksPerHour +
                               minute * TicksPerMinute + second * TimeSpan::TicksPerSecond +
                               millisecond * TicksPerMillisecond;
    return DateTime(ticks, kind);
}

DateTime DateTime::FromUnixSeconds(double seconds, Kind kind) {
    if (std::isnan(seconds)) return DateTime(0, kind);
    // The epoch is added in integers: as a double, ticks of today's dates are
    // only good to a hundred or so.
    const double sinceEpoch = std::round(seconds * TimeSpan::TicksPerSecond);
    // Both limits are tested before the cast, because converting a double outside the integer's
    // range is undefined. Infinities are caught here too.
    if (sinceEpoch <= static_cast<double>(-UnixEpochTicks)) return DateTime(0, kind);
    // As a double this limit rounds up by one tick to 2534023008000000000, so a value equal to it
    // is already past the end.
    if (sinceEpoch >= static_cast<double>(MaxTicks - UnixEpochTicks)) {
        return DateTime(MaxTicks, kind);
    }
    return DateTime(UnixEpochTicks + static_cast<std::int64_t>(sinceEpoch), kind);
}

double DateTime::ToUnixSeconds() const {
    // Subtracting as integers first keeps the small differences that a double of the full tick
    // count would lose. Times before 1970 come out negative.
    return static_cast<double>(ticks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
}

int DateTime::Year() const {
    return CivilFromDays(ticks / TicksPerDay).year;
}
int DateTime::Month() const {
    return CivilFromDays(ticks / TicksPerDay).month;
}
int DateTime::Day() const {
    return CivilFromDays(ticks / TicksPerDay).day;
}
int DateTime::Hour() const {
    return static_cast<int>(ticks / TicksPerHour % 24);
}
int DateTime::Minute() const {
    return static_cast<int>(ticks / TicksPerMinute % 60);
}
int DateTime::Second() const {
    return static_cast<int>(ticks / TimeSpan::TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ticks / TicksPerMillisecond % 1000);
}

// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const {
    // Day 719162, 1 January 1970, gives 719163 % 7 = 4, a Thursday.
    return static_cast<int>((ticks / TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    const std::int64_t days = ticks / TicksPerDay;
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}

DateTime DateTime::Date() const {
    return DateTime(ticks - ticks % TicksPerDay, kind);
}

// The comparisons are arranged so that neither sum can overflow; ticks is
// always within 0..MaxTicks.
DateTime DateTime::operator+(TimeSpan span) const {
    const std::int64_t delta = span.Ticks();
    if (delta > MaxTicks - ticks) return DateTime(MaxTicks, kind);
    if (delta < -ticks) return DateTime(0, kind);
    return DateTime(ticks + delta, kind);
}

DateTime DateTime::operator-(TimeSpan span) const {
    const std::int64_t delta = span.Ticks();
    // The span is not negated and passed to operator+, since the smallest 64-bit value has no
    // positive counterpart.
    if (delta < ticks - MaxTicks) return DateTime(MaxTicks, kind);
    if (delta > ticks) return DateTime(0, kind);
    return DateTime(ticks - delta, kind);
}

std::string DateTime::ToInvariantString() const {
    const CivilDate date = CivilFromDays(ticks / TicksPerDay);
    char text[48];
    // Fractions of a second are cut off, not rounded, and the kind is not written.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", date.month, date.day,
                  date.year, Hour(), Minute(), Second());
    return text;
}

}  // namespace paigow::engine
