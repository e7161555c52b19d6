/*
 * Checks how the address lookup's JSON answer becomes a place and a time. Each body goes through
 * IpStackResponse::FromBody, which decides whether the lookup failed, and then through
 * IpStackAPI::ToServerTime, which turns the time zone block into a UTC or a wall clock time. The
 * two steps can fail separately: a body without a usable gmt_offset is an error at once, while a
 * current_time that cannot be read leaves the response standing and fails in the second step.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/DateTime.h"
#include "save/IpStackAPI.h"
#include "save/IpStackResponse.h"

namespace paigow::save {
namespace {

using engine::DateTime;

// What the lookup answers for an address in Berlin in summer.
constexpr const char* GoodBody = R"({
  "ip": "203.0.113.7", "type": "ipv4", "continent_code": "EU", "continent_name": "Europe",
  "country_code": "DE", "country_name": "Germany", "region_code": "BE", "region_name": "Berlin",
  "city": "Berlin", "zip": "10115", "latitude": 52.52, "longitude": 13.405,
  "location": {"geoname_id": 2950159, "capital": "Berlin",
               "languages": [{"code": "de", "name": "German", "native": "Deutsch"}],
               "country_flag": "https://flags.example/de.svg", "country_flag_emoji": "🇩🇪",
               "country_flag_emoji_unicode": "U+1F1E9 U+1F1EA", "calling_code": "49",
               "is_eu": true},
  "time_zone": {"id": "Europe/Berlin", "current_time": "2024-06-01T14:00:00+02:00",
                "gmt_offset": 7200, "code": "CEST", "is_daylight_saving": true}
})";

// The zone goes into the body as raw JSON, so a caller that wants a string has to bring its own
// quotes, and one that wants an object its braces.
std::string WithTimeZone(const std::string& zone) {
    return R"({"country_code":"DE","time_zone":)" + zone + "}";
}

TEST(IpStackResponseTest, ReadsTheBodyOrGivesAnError) {
    struct Case {
        const char* what;
        std::string body;
        bool isError;
        // The address's time in UTC, when the body tells one.
        std::optional<DateTime> utc;
    };
    // The good body says 14:00 at +02:00, which is 12:00 in UTC. The other readable cases name the
    // same instant in their own offsets: 07:00 at -05:00 and 17:30 at +05:30 both come to 12:00.
    const DateTime noonUtc = DateTime::FromParts(2024, 6, 1, 12, 0, 0);
    const Case cases[] = {
        {"good", GoodBody, false, noonUtc},
        {"empty", "", true, std::nullopt},
        {"no time_zone", R"({"country_code":"DE"})", true, std::nullopt},
        {"time_zone not an object", WithTimeZone(R"("Europe/Berlin")"), true, std::nullopt},
        {"no gmt_offset", WithTimeZone(R"({"current_time":"2024-06-01T14:00:00+02:00"})"), true,
         std::nullopt},
        {"gmt_offset not a whole number",
         WithTimeZone(R"({"current_time":"2024-06-01T14:00:00+02:00","gmt_offset":"7200"})"), true,
         std::nullopt},
        {"malformed", R"({"time_zone":{"gmt_offset":7200)", true, std::nullopt},
        {"not an object", "[1,2,3]", true, std::nullopt},
        {"west of UTC, with a fraction",
         WithTimeZone(R"({"current_time":"2024-06-01T07:00:00.250-05:00","gmt_offset":-18000})"),
         false, noonUtc.AddSeconds(0.25)},
        {"in UTC", WithTimeZone(R"({"current_time":"2024-06-01T12:00:00Z","gmt_offset":0})"), false,
         noonUtc},
        {"half an hour east, offset without colon",
         WithTimeZone(R"({"current_time":"2024-06-01T17:30:00+0530","gmt_offset":19800})"), false,
         noonUtc},
        // A place, but no time: the lookup stands, the time path fails.
        {"current_time not a time",
         WithTimeZone(R"({"current_time":"yesterday","gmt_offset":7200})"), false, std::nullopt},
        {"current_time out of range",
         WithTimeZone(R"({"current_time":"2024-02-30T14:00:00+02:00","gmt_offset":7200})"), false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IpStackResponse response = IpStackResponse::FromBody(c.body);
        EXPECT_EQ(response.IsError, c.isError);
        // Error responses are passed on as well, so ToServerTime must turn them down by itself.
        const ServerTimeResponse utc = IpStackAPI::ToServerTime(response, false);
        // The expected time alone decides success here, not isError: the last two cases are valid
        // lookups that still yield no time.
        EXPECT_EQ(utc.WasSuccess, c.utc.has_value());
        if (c.utc) {
            EXPECT_EQ(utc.DateTime, *c.utc);
            // The kind is checked apart from the value, since later code treats UTC and local
            // times differently.
            EXPECT_EQ(utc.DateTime.GetKind(), DateTime::Kind::Utc);
        }
    }
}

TEST(IpStackResponseTest, KeepsThePlaceAndTheWallClockTime) {
    const IpStackResponse response = IpStackResponse::FromBody(GoodBody);
    ASSERT_FALSE(response.IsError);
    EXPECT_EQ(response.country_code, "DE");
    EXPECT_EQ(response.city, "Berlin");
    EXPECT_EQ(response.latitude, 52.52);
    EXPECT_EQ(response.location.geoname_id, 2950159);
    // A fatal check, because the next line indexes the list.
    ASSERT_EQ(response.location.languages.size(), 1u);
    EXPECT_EQ(response.location.languages[0].native, "Deutsch");
    EXPECT_EQ(response.location.is_eu, true);
    ASSERT_TRUE(response.time_zone);
    EXPECT_EQ(response.time_zone->id, "Europe/Berlin");
    EXPECT_EQ(response.time_zone->is_daylight_saving, true);

    // With true the result is the wall clock at the address, 14:00, where false gave 12:00 for the
    // same body.
    const ServerTimeResponse local = IpStackAPI::ToServerTime(response, true);
    ASSERT_TRUE(local.WasSuccess);
    EXPECT_EQ(local.DateTime, DateTime::FromParts(2024, 6, 1, 14, 0, 0));
    // A failed lookup has no time in the local form either.
    EXPECT_FALSE(IpStackAPI::ToServerTime(IpStackResponse::Error(), true).WasSuccess);
}

}  // namespace
}  // namespace paigow::save
