/*
 * Checks how device clocks relate UTC, local time and a time that ignores changes to the wall
 * clock. The system clock is read under several time zones by setting TZ for the process, which
 * the fixture restores afterwards. The manual clock needs no environment and is checked with exact
 * values.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/ManualDeviceClock.h"
#include "engine/SystemDeviceClock.h"

namespace paigow::engine {
namespace {

// Runs the test body in another time zone and puts the old one back.
class TimeZoneTest : public ::testing::Test {
protected:
    // Runs after a skipped or failed body too, so the zone does not leak into later tests. A TZ
    // that was unset is removed again, since an empty value would mean something else to the C
    // library.
    void TearDown() override {
        if (saved) {
            setenv("TZ", saved->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    bool UseZone(const std::string& zone) {
        // The C library would quietly treat an unknown zone name as UTC, so the zone data is
        // looked for first and the caller can skip.
        if (!std::filesystem::exists("/usr/share/zoneinfo/" + zone)) return false;
        setenv("TZ", zone.c_str(), 1);
        return true;
    }

    // Copied into a string while the fixture is built, because a later setenv may invalidate the
    // pointer from getenv.
    std::optional<std::string> saved =
        getenv("TZ") ? std::optional<std::string>(getenv("TZ")) : std::nullopt;
    SystemDeviceClock clock;
};

TEST_F(TimeZoneTest, StandardOffsetLeavesDaylightSavingOut) {
    struct Case {
        const char* zone;
        double hours;
    };
    constexpr Case cases[] = {
        {"UTC", 0},
        {"Europe/Berlin", 1},
        {"America/New_York", -5},
        {"Australia/Sydney", 10},  // summer time falls in January down there
        {"Asia/Kolkata", 5.5},
        {"Europe/Dublin", 0},  // its zone data calls the winter time the exception
    };
    for (const Case& c : cases) {
        if (!UseZone(c.zone)) GTEST_SKIP() << "no time-zone data for " << c.zone;
        // One clock object serves all the zones, so the offset must follow TZ and not be
        // remembered. The expected hours hold on whatever date the test runs.
        EXPECT_EQ(clock.StandardUtcOffset().TotalHours(), c.hours) << c.zone;
    }
}

TEST_F(TimeZoneTest, LocalTimeIsUtcMovedByTheZone) {
    if (!UseZone("Asia/Kolkata")) GTEST_SKIP() << "no time-zone data";
    const DateTime utc = clock.UtcNow();
    const DateTime local = clock.Now();
    EXPECT_EQ(utc.GetKind(), DateTime::Kind::Utc);
    EXPECT_EQ(local.GetKind(), DateTime::Kind::Local);
    // The two readings are taken one after the other, so one second, 1/3600 of an hour, is
    // allowed.
    EXPECT_NEAR((local - utc).TotalHours(), 5.5, 1.0 / 3600);

    const double unbiased = clock.UnbiasedSeconds();
    EXPECT_GE(clock.UnbiasedSeconds(), unbiased);
    EXPECT_NEAR((clock.UnbiasedNow() - local).TotalSeconds(), 0, 1);
}

TEST(ManualDeviceClockTest, MovingTheWallClockLeavesUnbiasedTimeAlone) {
    const DateTime utc = DateTime::FromParts(2024, 7, 1, 12, 0, 0, 0, DateTime::Kind::Utc);
    // The arguments are UTC, the current offset and the standard offset, so 12:00 UTC reads as
    // 14:00 local.
    ManualDeviceClock clock(utc, TimeSpan::FromHours(2), TimeSpan::FromHours(1));
    EXPECT_EQ(clock.Now(), DateTime::FromParts(2024, 7, 1, 14));
    EXPECT_EQ(clock.UnbiasedNow(), clock.Now());

    clock.SetNow(DateTime::FromParts(2024, 7, 3, 14));  // the player winds the clock on
    clock.Advance(TimeSpan::FromMinutes(5));
    EXPECT_EQ(clock.Now(), DateTime::FromParts(2024, 7, 3, 14, 5));
    // Winding the clock on by two days moves Now alone; the five minutes from Advance reach UTC
    // and unbiased time as well.
    EXPECT_EQ(clock.UtcNow(), DateTime::FromParts(2024, 7, 1, 12, 5));
    EXPECT_EQ(clock.UnbiasedNow(), DateTime::FromParts(2024, 7, 1, 14, 5));
    EXPECT_EQ(clock.UnbiasedSeconds(), 300.0);
    EXPECT_EQ(clock.StandardUtcOffset(), TimeSpan::FromHours(1));
}

}  // namespace
}  // namespace paigow::engine
