/*
 * Checks which date texts the parser reads, which it refuses, and what a caller gets in either
 * case. The fixture joins a hand-set clock and a capturing log in one context, since both zone
 * conversion and times without a date depend on the clock, and failures show up as log lines.
 * Tables of texts cover the general parser, the exact formats and the KelTime fallback, and two
 * seeded random loops then cover round trips and arbitrary bytes. The sink is shared by the checks
 * of a test, so it is cleared wherever an earlier line could satisfy a later one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/ManualDeviceClock.h"
#include "save/DateParser.h"
#include "save/InvariantText.h"
#include "save/KelTime.h"

namespace paigow::save {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// A device two hours east of UTC (in summer time), on 2024-06-01 10:00 local.
struct DateParserFixture : ::testing::Test {
    // The clock is given UTC time, its present offset and its standard offset: 08:00 UTC with +2 h
    // is 10:00 local. The two offsets differ so that a conversion using the wrong one shows.
    engine::ManualDeviceClock deviceClock{DateTime::FromParts(2024, 6, 1, 8, 0, 0),
                                          TimeSpan::FromHours(2), TimeSpan::FromHours(1)};
    // Shared with the log, so the tests can read what was written through the context.
    std::shared_ptr<engine::CapturingLogSink> sink = std::make_shared<engine::CapturingLogSink>();
    engine::Log log{sink};
    // The context is handed the addresses of the log and the clock, so both are declared before it
    // and outlive it.
    engine::Context context{{.log = &log, .deviceClock = &deviceClock}};

    static DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return DateTime::FromParts(y, mo, d, h, mi, s);
    }
};

TEST_F(DateParserFixture, ReadsTheTextsTheGameAndItsServicesWrite) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    // Most texts below name this one moment, or that moment moved by a zone offset.
    const DateTime evening = At(2023, 12, 18, 15, 45, 12);
    // Conversion uses the present +2 h even for a December date, not the standard +1 h. For
    // "-0130", 15:45:12 is 17:15:12 UTC and 19:15:12 local, which is 3.5 hours later. The
    // seven-digit fraction .1234567 is 1,234,567 ticks of 100 ns.
    const Case cases[] = {
        {"12/18/2023 15:45:12", evening},
        {"2023-12-18 15:45:12", evening},
        {"  12/18/2023 15:45:12  ", evening},
        {"12/18/2023 3:45:12 PM", evening},
        {"12/18/2023 03:45:12 pm", evening},
        {"12/18/2023 12:05:00 AM", At(2023, 12, 18, 0, 5)},
        {"12/18/2023", At(2023, 12, 18)},
        {"1/2/2023", At(2023, 1, 2)},
        {"12/18/23", At(2023, 12, 18)},
        {"2023/12/18 15:45", At(2023, 12, 18, 15, 45)},
        {"2023-12-18T15:45:12.1234567", evening + TimeSpan(1'234'567)},
        {"December 18, 2023", At(2023, 12, 18)},
        {"18 Dec 2023 15:45:12", evening},
        // A time in UTC or another zone is moved to the device's local time.
        {"2023-12-18T15:45:12Z", evening.AddHours(2)},
        {"2023-12-18T15:45:12.5Z", evening.AddHours(2).AddSeconds(0.5)},
        {"2023-12-18T15:45:12+01:00", evening.AddHours(1)},
        {"2023-12-18 15:45:12 -0130", evening.AddHours(3.5)},
        {"Mon, 18 Dec 2023 15:45:12 GMT", evening.AddHours(2)},
        // A time alone falls on the device's today.
        {"15:45", At(2024, 6, 1, 15, 45)},
        {"12:00:00 AM", At(2024, 6, 1)},
        // The general rules read month first; the exact formats catch day first.
        {"05/12/2023", At(2023, 5, 12)},
        {"18/12/2023 15:45:12", evening},
        {"18/12/2023 3:45:12 PM", evening},
        {"18/12/2023", At(2023, 12, 18)},
        // Minutes and seconds split by a full stop.
        {"2023-12-18 15:45.12", evening},
        {"2023-12-18 15:45.12.25", evening.AddSeconds(0.25)},
    };
    const auto& parser = context.Service<DateParser>();
    for (const auto& c : cases) {
        EXPECT_EQ(parser.Parse(c.text), c.expected) << c.text;
    }
    // Texts that only the day-first formats read must not leave an error from the general attempt
    // before them.
    EXPECT_TRUE(sink->Lines().empty());
    EXPECT_EQ(parser.Parse("2023-12-18T15:45:12Z").GetKind(), DateTime::Kind::Local);
}

TEST_F(DateParserFixture, TextsNothingReadsGiveTheMinimumDateAndAnError) {
    // Among these, "13/13/2023" has no month in either order, 13 does not exist on a 12-hour
    // clock, and a T is not accepted after a date written with slashes.
    const char* texts[] = {"abc",
                           "",
                           "   ",
                           "13/13/2023",
                           "02/30/2023",
                           "12/18/2023 25:00:00",
                           "12/18/2023 13:00:00 PM",
                           "12/18/2023 15:45:12 extra",
                           "2023-12-18 15:45:12.123456789Z trailing",
                           "99999-01-01",
                           "12/18/2023 15:60:00",
                           "12/18/2023T15:45:12"};
    const auto& parser = context.Service<DateParser>();
    for (const char* text : texts) {
        // Without this, the error of an earlier text could satisfy the check, above all for the
        // empty text, whose message is only the prefix.
        sink->Clear();
        // Failure is told by value and not by exception, so a caller that must notice it has to
        // compare with the minimum date.
        EXPECT_EQ(parser.Parse(text), DateTime::MinValue()) << text;
        EXPECT_TRUE(
            sink->Contains(engine::LogLevel::Error, std::string("Could not parse: ") + text))
            << text;
    }
}

TEST_F(DateParserFixture, ExactFormatsKeepTheirDigitCountsAndOptionalFractions) {
    struct Case {
        const char* text;
        const char* format;
        bool reads;
    };
    // "hh" needs two digits where "h" takes one. "FF" takes up to two fraction digits, and its
    // full stop may be missing along with them, so .12 is read and .123 is not. Outer spaces are
    // refused here, though the general parser trims them.
    const Case cases[] = {
        {"12/18/2023 03:45:12 PM", "MM/dd/yyyy hh:mm:ss tt", true},
        {"12/18/2023 3:45:12 PM", "MM/dd/yyyy hh:mm:ss tt", false},
        {"12/18/2023 3:45:12 PM", "MM/dd/yyyy h:mm:ss tt", true},
        {"1/18/2023", "MM/dd/yyyy", false},
        {"2023-12-18T15:45:12Z", "yyyy-MM-ddTHH:mm:ss.FFZ", true},
        {"2023-12-18T15:45:12.12Z", "yyyy-MM-ddTHH:mm:ss.FFZ", true},
        {"2023-12-18T15:45:12.123Z", "yyyy-MM-ddTHH:mm:ss.FFZ", false},
        {"2023-12-18 15:45:12", "yyyy-MM-dd HH:mm:ss.FFFF", true},
        {"2023-12-18 15:45:12", "yyyy-MM-dd HH:mm:ssZ", false},
        {"2023-12-18 15:45:12 ", "yyyy-MM-dd HH:mm:ss", false},
    };
    for (const auto& c : cases) {
        // Only success or failure is compared; the value read is not checked.
        EXPECT_EQ(DateParser::ParseExact(c.text, c.format, deviceClock).has_value(), c.reads)
            << c.text << " as " << c.format;
    }
}

// Unlike the parser's minimum date, a failure here gives the device's current day at 00:00, so it
// looks like a valid date and only the log tells them apart.
TEST_F(DateParserFixture, KelTimeFallsBackToTodayAtMidnight) {
    const auto& kelTime = context.Service<KelTime>();
    EXPECT_EQ(kelTime.Parse("12/18/2023 15:45:12"), At(2023, 12, 18, 15, 45, 12));
    EXPECT_TRUE(sink->Lines().empty());

    EXPECT_EQ(kelTime.Parse(""), At(2024, 6, 1));
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "Could not parse: "));
    sink->Clear();
    // A missing text gives the same date as an unreadable one but logs its own message.
    EXPECT_EQ(kelTime.Parse(std::nullopt), At(2024, 6, 1));
    EXPECT_TRUE(sink->Contains("DATE TIME STRING IS NULL!!!"));
}

// Stored dates must read back exactly, whatever the date.
TEST_F(DateParserFixture, EveryWrittenDateReadsBack) {
    // The fixed seed repeats the same sequence, so a failure can be reproduced.
    std::mt19937_64 random(99);
    // Whole seconds only, because the written form carries no fraction. The division rounds down,
    // so the largest draw times the ticks per second still does not pass MaxTicks.
    std::uniform_int_distribution<std::int64_t> seconds(0, DateTime::MaxTicks / 10'000'000);
    for (int i = 0; i < 5000; ++i) {
        const DateTime date(seconds(random) * TimeSpan::TicksPerSecond);
        ASSERT_EQ(DateParser::TryParse(InvariantText::FormatDate(date), deviceClock), date)
            << InvariantText::FormatDate(date);
    }
}

TEST_F(DateParserFixture, RandomTextsNeverBreakTheParser) {
    // The zero byte is built by length, since the literal "\0" would turn into an empty string.
    const std::vector<std::string> pieces = {"12",         "2023",     "1",
                                             "0",          "99",       "/",
                                             "-",          ":",        ".",
                                             " ",          "T",        "Z",
                                             "PM",         "AM",       "+",
                                             ",",          "Dec",      "GMT",
                                             "Monday",     "9999",     "00",
                                             "\t",         "ss",       "18/12/2023",
                                             "2023-12-18", "15:45:12", std::string(1, '\0')};
    std::mt19937 random(5);
    const auto& parser = context.Service<DateParser>();
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Gives 0 to 9 parts, so the empty text comes up too.
        const int parts = static_cast<int>(random() % 10);
        for (int p = 0; p < parts; ++p) {
            // One part in five is a raw byte from 0 to 255, which also brings in bytes that are
            // not valid text by themselves.
            if (random() % 5 == 0) {
                text.push_back(static_cast<char>(random() % 256));
            } else {
                text += pieces[random() % pieces.size()];
            }
        }
        const DateTime parsed = parser.Parse(text);
        // Nearly all these texts are unreadable, so the claim is just that the parser returns,
        // with a date in range.
        ASSERT_LE(parsed, DateTime::MaxValue()) << text;
    }
}

}  // namespace
}  // namespace paigow::save
