/*
 * Checks calendar conversion, Unix time and the saturating arithmetic of dates and spans. Both
 * types count ticks of 100 nanoseconds, with dates counting from midnight on 01/01/0001.
 * Conversions are tested against a table of known dates and then by walking the whole calendar day
 * by day. The arithmetic tests push values past both ends and expect them to stop at the limit
 * instead of wrapping round or throwing, while impossible calendar parts do throw.
 */
#include "engine/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace paigow::engine {
namespace {

// 24 x 3600 seconds x 10,000,000 ticks per second.
constexpr std::int64_t TicksPerDay = 864'000'000'000;

// One moment in its different readings. Weekdays count from Sunday as 0, so 01/01/1970, a
// Thursday, is 4; the day of the year counts from 1. The invariant text is month/day/year and
// leaves out the milliseconds.
struct CivilCase {
    int year, month, day, hour, minute, second, millisecond;
    std::int64_t ticks;
    int dayOfWeek;
    int dayOfYear;
    const char* invariant;
};

// Expected ticks, weekdays and day numbers come from an independent
// proleptic Gregorian calendar.
constexpr CivilCase CivilCases[] = {
    {1, 1, 1, 0, 0, 0, 0, 0, 1, 1, "01/01/0001 00:00:00"},
    {1, 12, 31, 23, 59, 59, 999, 315359999990000, 1, 365, "12/31/0001 23:59:59"},
    {4, 2, 29, 0, 0, 0, 0, 997056000000000, 0, 60, "02/29/0004 00:00:00"},
    {100, 3, 1, 0, 0, 0, 0, 31292352000000000, 1, 60, "03/01/0100 00:00:00"},
    {1600, 2, 29, 6, 7, 8, 9, 504646204280090000, 2, 60, "02/29/1600 06:07:08"},
    {1899, 12, 31, 23, 59, 59, 0, 599266079990000000, 0, 365, "12/31/1899 23:59:59"},
    {1900, 3, 1, 0, 0, 0, 0, 599317056000000000, 4, 60, "03/01/1900 00:00:00"},
    {1969, 12, 31, 23, 59, 59, 999, 621355967999990000, 3, 365, "12/31/1969 23:59:59"},
    {1970, 1, 1, 0, 0, 0, 0, 621355968000000000, 4, 1, "01/01/1970 00:00:00"},
    {2000, 2, 29, 12, 34, 56, 789, 630874244967890000, 2, 60, "02/29/2000 12:34:56"},
    {2024, 12, 31, 18, 5, 0, 0, 638712651000000000, 2, 366, "12/31/2024 18:05:00"},
    {9999, 12, 31, 23, 59, 59, 999, 3155378975999990000, 5, 365, "12/31/9999 23:59:59"},
};

TEST(DateTimeTest, CivilDatesConvertBothWays) {
    for (const CivilCase& c : CivilCases) {
        SCOPED_TRACE(c.invariant);
        // Parts to ticks is checked first, then ticks to parts from the table's own number, so an
        // error in one direction cannot cancel out an error in the other.
        const DateTime built =
            DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
        EXPECT_EQ(built.Ticks(), c.ticks);
        const DateTime read(c.ticks);
        EXPECT_EQ(read.Year(), c.year);
        EXPECT_EQ(read.Month(), c.month);
        EXPECT_EQ(read.Day(), c.day);
        EXPECT_EQ(read.Hour(), c.hour);
        EXPECT_EQ(read.Minute(), c.minute);
        EXPECT_EQ(read.Second(), c.second);
        EXPECT_EQ(read.Millisecond(), c.millisecond);
        EXPECT_EQ(read.DayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(read.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(read.ToInvariantString(), c.invariant);
        // The remainder is the time of day, so subtracting it leaves midnight. Ticks count from a
        // midnight, which is why no offset is needed.
        EXPECT_EQ(read.Date().Ticks(), c.ticks - c.ticks % TicksPerDay);
    }
}

// Every day of the calendar, walked one at a time: each must follow the one
// before by the month lengths and leap rules.
TEST(DateTimeTest, EveryDayFollowsTheDayBefore) {
    // The expected date, advanced by hand alongside the tick count and starting where tick 0 lies.
    int year = 1, month = 1, day = 1;
    // Division drops the time of day of the last moment, giving the index of 12/31/9999:
    // 3155378975999990000 / 864000000000 is 3652058.
    const std::int64_t lastDay = DateTime::MaxValue().Ticks() / TicksPerDay;
    for (std::int64_t days = 0; days <= lastDay; ++days) {
        const DateTime date(days * TicksPerDay);
        const int y = date.Year(), m = date.Month(), d = date.Day();
        if (y != year || m != month || d != day) {
            // FAIL leaves the test at the first mismatch; otherwise one slip would be reported
            // again for the millions of days after it.
            FAIL() << "day " << days << " reads " << y << "-" << m << "-" << d << ", expected "
                   << year << "-" << month << "-" << day;
        }
        // The day is advanced before the comparison. After 29 February 2024 it becomes 30, which
        // exceeds 29, so the walk moves on to 1 March.
        if (++day > DateTime::DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    // The step after the final day, 12/31/9999, has already carried the expected year over.
    EXPECT_EQ(year, 10000);
}

TEST(DateTimeTest, DatesThatDoNotExistAreRefused) {
    struct Parts {
        int year, month, day, hour, minute, second, millisecond;
    };
    // Each row breaks a single field. The upper limits are tried at the first value outside the
    // range, such as hour 24, minute 60 or millisecond 1000.
    constexpr Parts invalid[] = {
        {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0, 0},  {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
        {2024, 1, 1, -1, 0, 0, 0},
    };
    for (const Parts& p : invalid) {
        EXPECT_THROW(
            DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond),
            std::out_of_range)
            << p.year << "-" << p.month << "-" << p.day << " " << p.hour << ":" << p.minute << ":"
            << p.second << "." << p.millisecond;
    }
    // 2100 divides by 100 but not by 400 and so has no leap day; 2000 divides by 400 and has one.
    EXPECT_FALSE(DateTime::IsValidDate(2100, 2, 29));
    EXPECT_TRUE(DateTime::IsValidDate(2000, 2, 29));
}

TEST(DateTimeTest, UnixSecondsAreUtcAndRoundTrip) {
    // A quarter of a second is exact in binary, so the round trip below can demand equality
    // instead of a tolerance.
    const DateTime moment = DateTime::FromUnixSeconds(1'700'000'000.25);
    EXPECT_EQ(moment.GetKind(), DateTime::Kind::Utc);
    EXPECT_EQ(moment.ToInvariantString(), "11/14/2023 22:13:20");
    EXPECT_EQ(moment.Millisecond(), 250);
    EXPECT_EQ(moment.ToUnixSeconds(), 1'700'000'000.25);
    // Times before 1970 are negative and must count backwards from the epoch.
    EXPECT_EQ(DateTime::FromUnixSeconds(-1.0).ToInvariantString(), "12/31/1969 23:59:59");
}

TEST(DateTimeTest, ArithmeticSaturatesAtTheEndsOfTime) {
    const DateTime min = DateTime::MinValue();
    const DateTime max = DateTime::MaxValue();
    // The largest span is longer than the whole calendar, so a plain 64-bit addition to a late
    // date would overflow.
    const TimeSpan huge(std::numeric_limits<std::int64_t>::max());
    const TimeSpan tick(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const DateTime noon = DateTime::FromParts(2024, 6, 1, 12);
    struct Case {
        const char* name;
        DateTime result;
        DateTime expected;
    };
    // Infinite-looking doubles go to the nearer end, while NaN has no direction: adding it changes
    // nothing, and as Unix time it gives the minimum. In the last row, noon on 1 June less 36
    // hours is midnight on 31 May.
    const Case cases[] = {
        {"max + tick", max + tick, max},
        {"max + huge", max + huge, max},
        {"max - (-huge)", max - -huge, max},
        {"min - tick", min - tick, min},
        {"min - huge", min - huge, min},
        {"min + (-huge)", min + -huge, min},
        {"AddDays(1e300)", noon.AddDays(1e300), max},
        {"AddDays(-1e300)", noon.AddDays(-1e300), min},
        {"AddSeconds(NaN)", noon.AddSeconds(nan), noon},
        {"FromUnixSeconds(1e300)", DateTime::FromUnixSeconds(1e300), max},
        {"FromUnixSeconds(-1e300)", DateTime::FromUnixSeconds(-1e300), min},
        {"FromUnixSeconds(NaN)", DateTime::FromUnixSeconds(nan), min},
        {"ticks below zero", DateTime(-5), min},
        {"ticks beyond the end", DateTime(DateTime::MaxTicks + 1), max},
        {"AddHours(-36)", noon.AddHours(-36), DateTime::FromParts(2024, 5, 31)},
    };
    // Comparing ticks leaves the Kind of each date out of it.
    for (const Case& c : cases) EXPECT_EQ(c.result.Ticks(), c.expected.Ticks()) << c.name;
}

TEST(DateTimeTest, SpansRoundToTheNearestTick) {
    EXPECT_EQ(TimeSpan::FromSeconds(0.3).Ticks(), 3'000'000);
    EXPECT_EQ(TimeSpan::FromMinutes(0.7).Ticks(), 420'000'000);
    // This is -1.6 ticks, which rounds to -2; cutting off the fraction would give -1.
    EXPECT_EQ(TimeSpan::FromSeconds(-0.00000016).Ticks(), -2);
    EXPECT_EQ(TimeSpan::FromDays(1e300).Ticks(), std::numeric_limits<std::int64_t>::max());
    // The negative limit mirrors the positive one, so negating a saturated span gives the opposite
    // limit.
    EXPECT_EQ(TimeSpan::FromDays(-1e300), -TimeSpan::FromDays(1e300));
}

TEST(DateTimeTest, SpanArithmeticSaturates) {
    const TimeSpan max(std::numeric_limits<std::int64_t>::max());
    const TimeSpan lowest(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(max + TimeSpan(1), max);
    EXPECT_EQ(-max - max, -max);
    EXPECT_EQ(max - -max, max);
    // The lowest 64-bit integer has no positive counterpart, so plain negation would overflow; the
    // result saturates instead.
    EXPECT_EQ(-lowest, max);
    EXPECT_EQ(TimeSpan::FromHours(2) - TimeSpan::FromMinutes(30), TimeSpan::FromMinutes(90));
}

}  // namespace
}  // namespace paigow::engine
