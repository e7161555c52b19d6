/*
 * Tests the location lookup from the bottom up: time zone rules and files, the table of countries
 * and zones, the placing of addresses, the page that answers a query, and last the server over
 * HTTP. The lower parts are given fixed instants and addresses, so their results can be worked out
 * by hand. The page tests share a fixture whose clock stands still until a test moves it. Several
 * tests read the system's time zone and GeoIP data and fail without those packages. A login test
 * checks that the same placing reaches a player's profile.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cloud/CloudService.h"
#include "cloud/HttpTestClient.h"
#include "cloud/HttpTestProcess.h"
#include "cloud/HttpTestServer.h"
#include "cloud/crypto/KeyFile.h"
#include "cloud/location/CountryLookup.h"
#include "cloud/location/LocationPage.h"
#include "cloud/location/ZoneFile.h"
#include "cloud/location/ZoneRule.h"
#include "cloud/location/ZoneTable.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud {
namespace {

using Json = nlohmann::json;
using namespace std::chrono;

// Turns a UTC date and time into Unix seconds: whole days since 1970 plus the time of day.
// Unix(2026, 1, 15) is 20468 days, or 1768435200.
std::int64_t Unix(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                  int second = 0) {
    // The full names are needed because the parameters year, month and day hide the chrono types.
    const sys_days date =
        std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day);
    return duration_cast<seconds>(date.time_since_epoch()).count() + hour * 3600 + minute * 60 +
           second;
}

TEST(ZoneRuleTest, ReadsOffsetAndSummerTimeAtAnInstant) {
    struct Case {
        const char* rule;
        std::int64_t at;
        int offset;
        bool summer;
        const char* name;
    };
    // These are POSIX zone rules, where the offset counts westward: CET-1 is 3600 seconds east of
    // UTC and EST5 is 18000 west. M3.5.0 means month 3, week 5 (the last), day 0 (Sunday), at
    // 02:00 local time unless a slash gives another hour. For CET the start at 02:00 is 01:00 UTC,
    // and the end at 03:00 summer time is 01:00 UTC too, so the cases stand one second before and
    // exactly on each change. The hour may be negative: M3.5.0/-2 falls at 22:00 on the Saturday
    // before.
    const Case cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", Unix(2026, 1, 15), 3600, false, "CET"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Unix(2026, 7, 1), 7200, true, "CEST"},
        // Europe changes on the last Sunday of March at 01:00 UTC, back on the
        // last Sunday of October at 01:00 UTC.
        {"CET-1CEST,M3.5.0,M10.5.0/3", Unix(2026, 3, 29, 0, 59, 59), 3600, false, "CET"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Unix(2026, 3, 29, 1), 7200, true, "CEST"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Unix(2026, 10, 25, 0, 59, 59), 7200, true, "CEST"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Unix(2026, 10, 25, 1), 3600, false, "CET"},
        {"EST5EDT,M3.2.0,M11.1.0", Unix(2026, 12, 25), -18000, false, "EST"},
        {"EST5EDT,M3.2.0,M11.1.0", Unix(2026, 7, 4, 12), -14400, true, "EDT"},
        // The southern summer spans the new year.
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Unix(2026, 1, 10), 39600, true, "AEDT"},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Unix(2026, 6, 10), 36000, false, "AEST"},
        {"<+03>-3", Unix(2026, 6, 10), 10800, false, "+03"},
        {"IST-5:30", Unix(2026, 6, 10), 19800, false, "IST"},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", Unix(2026, 7, 1), -7200, true, "-02"},
    };
    for (const Case& c : cases) {
        const std::optional<ZoneRule> rule = ZoneRule::Parse(c.rule);
        // Stops the test here, since the next line reads through the optional.
        ASSERT_TRUE(rule) << c.rule;
        const ZoneRule::Reading reading = rule->At(c.at);
        EXPECT_EQ(reading.utcOffsetSeconds, c.offset) << c.rule << " at " << c.at;
        EXPECT_EQ(reading.isDaylightSaving, c.summer) << c.rule << " at " << c.at;
        EXPECT_EQ(reading.abbreviation, c.name) << c.rule << " at " << c.at;
    }
}

// In order: an empty rule, a name under three letters, a name without an offset, a month 13, a
// summer time without its end, text left over after the last hour, and a bracketed name that is
// never closed.
TEST(ZoneRuleTest, RefusesRulesItCannotRead) {
    for (const char* text : {"", "CE-1", "CET", "CET-1CEST,M13.1.0,M10.5.0", "CET-1CEST,M3.5.0",
                             "CET-1CEST,M3.5.0,M10.5.0/3x", "<+03-3"})
        EXPECT_FALSE(ZoneRule::Parse(text)) << text;
}

TEST(ZoneFileTest, ReadsTheSystemZonesBeforeAndAfterTheirLastListedChange) {
    // Reads the machine's own zone database, so the tzdata package must be installed.
    const auto berlin = ZoneFile::Load("/usr/share/zoneinfo/Europe/Berlin");
    const auto kolkata = ZoneFile::Load("/usr/share/zoneinfo/Asia/Kolkata");
    ASSERT_TRUE(berlin && kolkata) << "the time zone database (package tzdata) is missing";
    EXPECT_EQ(berlin->At(Unix(2026, 12, 25)).utcOffsetSeconds, 3600);
    EXPECT_EQ(berlin->At(Unix(2026, 7, 1)).utcOffsetSeconds, 7200);
    // By 2090 the changes listed in the file have run out, and the offset must come from the rule
    // at its end.
    EXPECT_EQ(berlin->At(Unix(2090, 7, 1)).utcOffsetSeconds, 7200);
    // Berlin kept a double summer time in 1947.
    EXPECT_EQ(berlin->At(Unix(1947, 6, 1)).utcOffsetSeconds, 10800);
    EXPECT_EQ(kolkata->At(Unix(2026, 12, 25)).utcOffsetSeconds, 19800);
    // The data starts with the right magic but ends inside the header; it must give no zone
    // instead of a partly read one.
    EXPECT_FALSE(ZoneFile::Parse("TZif2 but cut short"));
    EXPECT_FALSE(ZoneFile::Load("/usr/share/zoneinfo/No/Such_Zone"));
}

TEST(ZoneTableTest, GivesEachCountryItsFirstListedZone) {
    // The columns are split by tabs: country, coordinates, zone and an optional remark. The US
    // stands here twice and keeps New York, its first row. The comment and the broken line are
    // passed over without failing the rest.
    const ZoneTable table = ZoneTable::Parse(
        "# comment\nUS\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
        "US\t+415100-0873900\tAmerica/Chicago\tCentral\nDE\t+5230+01322\tEurope/Berlin\n"
        "broken line\n");
    EXPECT_EQ(table.ZoneOf("US"), "America/New_York");
    EXPECT_EQ(table.ZoneOf("DE"), "Europe/Berlin");
    // A country without a row gives an empty name, not an error.
    EXPECT_EQ(table.ZoneOf("FR"), "");
    EXPECT_EQ(ZoneTable::Load("/usr/share/zoneinfo/zone.tab").ZoneOf("JP"), "Asia/Tokyo");
}

TEST(CountryLookupTest, TellsLocalAddressesFromPublicOnes) {
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"172.32.0.1", false},
        {"192.168.1.1", true},
        {"169.254.1.1", true},
        {"100.64.0.1", true},
        {"100.128.0.1", false},
        {"8.8.8.8", false},
        {"::1", true},
        {"fe80::1", true},
        {"fd00::1", true},
        {"::ffff:10.0.0.1", true},
        {"::ffff:8.8.8.8", false},
        {"2001:4860:4860::8888", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& [address, local] : cases)
        EXPECT_EQ(CountryLookup::IsLocal(address), local) << address;
}

TEST(CountryLookupTest, PlacesPublicAddressesFromTheGeoIpData) {
    const CountryLookup lookup("/usr/share/GeoIP");
    // Without the data each lookup below would fail, so the test stops here with the name of the
    // package.
    ASSERT_TRUE(lookup.Available()) << "the GeoIP country data (package geoip-database) is missing";
    const auto germany = lookup.Find("80.128.0.1");
    ASSERT_TRUE(germany);
    EXPECT_EQ(germany->code, "DE");
    EXPECT_EQ(germany->name, "Germany");
    EXPECT_EQ(germany->continentCode, "EU");
    // The mapped form must find the same country as the plain IPv4 address.
    EXPECT_EQ(lookup.Find("::ffff:80.128.0.1")->code, "DE");
    // A private address and unreadable text both give no country; choosing a default is left to
    // the callers of the lookup.
    EXPECT_FALSE(lookup.Find("10.0.0.1"));
    EXPECT_FALSE(lookup.Find("nonsense"));
    EXPECT_EQ(lookup.ByCode("US").name, "United States");
}

class LocationPageTest : public ::testing::Test {
protected:
    static constexpr const char* Key = "0123456789abcdef0123456789abcdef";

    LocationPage::Options Options(int perMinute = 60) {
        LocationPage::Options options;
        options.accessKeys = {Key};
        options.requestsPerMinute = perMinute;
        // The page asks this function for the time and so sees each later change of the fixture's
        // clock. It holds a pointer to the fixture, which must outlive the page.
        options.now = [this] { return now; };
        return options;
    }

    static SidePage::Request Get(const std::string& target, const std::string& peer) {
        SidePage::Request request;
        request.method = "GET";
        request.target = target;
        request.peer = peer;
        return request;
    }

    static std::string Query(const std::string& key = Key) {
        return "/check?access_key=" + key + "&output=json";
    }

    // 05:00 UTC on 25 December 2026 is midnight in New York, five hours behind, and 06:00 in
    // Berlin, one hour ahead.
    Instant now = time_point_cast<milliseconds>(sys_days(year(2026) / 12 / 25) + hours(5));
};

TEST_F(LocationPageTest, PlacesLocalCallersWhereTheOperatorSaysAndOthersByTheirAddress) {
    LocationPage page(Options());
    struct Case {
        const char* peer;
        const char* country;
        const char* zone;
        int offset;
        const char* localTime;
    };
    // The fixture sets no country, so the US answers for the two local peers come from the page's
    // default options. The public peer is placed by the GeoIP data, and its country then leads to
    // the zone.
    const Case cases[] = {
        {"127.0.0.1", "US", "America/New_York", -18000, "2026-12-25T00:00:00-05:00"},
        {"192.168.0.7", "US", "America/New_York", -18000, "2026-12-25T00:00:00-05:00"},
        {"80.128.0.1", "DE", "Europe/Berlin", 3600, "2026-12-25T06:00:00+01:00"},
    };
    for (const Case& c : cases) {
        const SidePage::Answer answer = page.Handle(Get(Query(), c.peer));
        ASSERT_EQ(answer.status, 200) << c.peer << ": " << answer.body;
        const Json body = Json::parse(answer.body);
        EXPECT_EQ(body["ip"], c.peer);
        EXPECT_EQ(body["country_code"], c.country) << c.peer;
        EXPECT_EQ(body["time_zone"]["id"], c.zone) << c.peer;
        EXPECT_EQ(body["time_zone"]["gmt_offset"], c.offset) << c.peer;
        EXPECT_EQ(body["time_zone"]["current_time"], c.localTime) << c.peer;
        EXPECT_EQ(body["time_zone"]["is_daylight_saving"], false) << c.peer;
    }
    const Json germany = Json::parse(page.Handle(Get(Query(), "80.128.0.1")).body);
    EXPECT_EQ(germany["continent_name"], "Europe");
    EXPECT_EQ(germany["location"]["is_eu"], true);
}

// A public address that cannot be placed does not fall back to the operator's default country,
// which is for local callers only. It still gets a usable time, in UTC, with a null country.
TEST_F(LocationPageTest, AnAddressNoDataPlacesGetsUtcAndNoCountry) {
    LocationPage::Options options = Options();
    options.geoipDirectory = "/nonexistent";
    LocationPage page(options);
    const Json body = Json::parse(page.Handle(Get(Query(), "80.128.0.1")).body);
    EXPECT_TRUE(body["country_code"].is_null());
    EXPECT_EQ(body["time_zone"]["id"], "UTC");
    EXPECT_EQ(body["time_zone"]["gmt_offset"], 0);
    EXPECT_EQ(body["time_zone"]["current_time"], "2026-12-25T05:00:00+00:00");
}

TEST_F(LocationPageTest, RefusesWithAnHttpErrorNeverAnErrorBodyWithOk) {
    // The allowance is two, yet six requests follow from one address. None may answer 429, so
    // requests with a missing or wrong key must not use up the real key's allowance.
    LocationPage page(Options(2));
    struct Case {
        SidePage::Request request;
        int status;
    };
    SidePage::Request post = Get(Query(), "127.0.0.1");
    post.method = "POST";
    // The key must match in full: an empty one and the first 31 of its 32 characters are refused
    // like a wrong one. The last two requests carry the right key and fail on the method and the
    // output format instead.
    const Case cases[] = {
        {Get("/check", "127.0.0.1"), 401},
        {Get("/check?access_key=&output=json", "127.0.0.1"), 401},
        {Get(Query("ffffffffffffffffffffffffffffffff"), "127.0.0.1"), 401},
        {Get(Query(std::string(Key).substr(0, 31)), "127.0.0.1"), 401},
        {post, 405},
        {Get(std::string("/check?output=xml&access_key=") + Key, "127.0.0.1"), 400},
    };
    for (const Case& c : cases) {
        const SidePage::Answer answer = page.Handle(c.request);
        EXPECT_EQ(answer.status, c.status) << c.request.target;
        // The body says so too, so a caller that reads only the JSON also sees the refusal.
        EXPECT_EQ(Json::parse(answer.body)["success"], false) << c.request.target;
    }
}

// Two requests use up the allowance and the third is told how long to wait. Moving the clock by
// just that many seconds must be enough, so the Retry-After value may not be too short.
TEST_F(LocationPageTest, AKeyOverItsAllowanceWaitsAndThenGoesOn) {
    LocationPage page(Options(2));
    EXPECT_EQ(page.Handle(Get(Query(), "127.0.0.1")).status, 200);
    EXPECT_EQ(page.Handle(Get(Query(), "127.0.0.1")).status, 200);
    const SidePage::Answer refused = page.Handle(Get(Query(), "127.0.0.1"));
    EXPECT_EQ(refused.status, 429);
    // Makes sure there is a header before the next lines read the first one.
    ASSERT_EQ(refused.headers.size(), 1u);
    EXPECT_EQ(refused.headers[0].first, "Retry-After");
    now += seconds(std::stoi(refused.headers[0].second));
    EXPECT_EQ(page.Handle(Get(Query(), "127.0.0.1")).status, 200);
}

// A login is placed where its address is, and a private one where the
// operator's players are.
TEST(LoginLocationTest, RecordsTheCountryOfTheCallersAddress) {
    const testsupport::ScratchDirectory folder;
    CloudSettings settings;
    settings.defaultCountryCode = "FR";
    std::string error;
    const auto service =
        CloudService::Open("sqlite:" + (folder / "cloud.db").string(), settings, error);
    ASSERT_NE(service, nullptr) << error;
    // The text "in-process" is no address at all, yet it gets the operator's country like a
    // private address does. FR differs from the DE of the public address, so the result shows
    // which source was used.
    const std::pair<const char*, const char*> cases[] = {
        {"80.128.0.1", "DE"}, {"192.168.1.20", "FR"}, {"in-process", "FR"}};
    int device = 0;
    for (const auto& [peer, country] : cases) {
        // A new device number gives each peer its own account, so the single location expected
        // below comes from that login alone.
        const Json request = {
            {"AndroidDeviceId", "location-" + std::to_string(++device)},
            {"CreateAccount", true},
            {"InfoRequestParameters",
             {{"GetPlayerProfile", true},
              {"ProfileConstraints", {{"ShowCreated", true}, {"ShowLocations", true}}}}}};
        const CloudResponse answer =
            service->Handle({"/Client/LoginWithAndroidDeviceID", request.dump(), "", "", peer});
        ASSERT_EQ(answer.status, 200) << answer.body;
        const Json locations =
            Json::parse(answer.body)["data"]["InfoResultPayload"]["PlayerProfile"]["Locations"];
        ASSERT_EQ(locations.size(), 1u) << answer.body;
        EXPECT_EQ(locations[0]["CountryCode"], country) << peer;
    }
}

TEST(LocationSettingsTest, KeysComeFromAFileAndMustBeWellFormed) {
    const testsupport::ScratchDirectory folder;
    CloudSettings settings;
    std::string error;
    // A null page has two meanings, told apart by the error text: empty means the lookup is
    // switched off, anything else means the settings are wrong.
    EXPECT_EQ(LocationPage::FromSettings(settings, error), nullptr);
    EXPECT_EQ(error, "") << "no key file: the lookup is closed, which is no error";

    settings.locationKeyFile = folder / "keys";
    std::ofstream(settings.locationKeyFile) << "0123456789abcdef0123456789abcdef\nNOT-A-KEY\n";
    // One malformed line refuses the whole file, though the first key in it is good.
    EXPECT_EQ(LocationPage::FromSettings(settings, error), nullptr);
    EXPECT_NE(error.find("32 lowercase hex digits"), std::string::npos) << error;

    // Opening the file again empties it first, and the temporary stream closes at the end of the
    // statement, so the keys are on disk before they are read.
    std::ofstream(settings.locationKeyFile) << "0123456789abcdef0123456789abcdef\n"
                                            << "fedcba9876543210fedcba9876543210\n";
    error.clear();
    auto page = LocationPage::FromSettings(settings, error);
    ASSERT_NE(page, nullptr) << error;
    SidePage::Request request;
    request.method = "GET";
    request.peer = "127.0.0.1";
    // Uses the second key, which shows that each line of the file counts. The output parameter is
    // left out here and the request still succeeds.
    request.target = "/check?access_key=fedcba9876543210fedcba9876543210";
    EXPECT_EQ(page->Handle(request).status, 200);
}

// The lookup as the game reaches it: paigow-cloud serve on loopback.
TEST(HttpLocationTest, AnswersOverHttpAndNeverLogsTheKey) {
    const testsupport::ScratchDirectory folder;
    const std::string key = "00112233445566778899aabbccddeeff";
    std::string error;
    ASSERT_TRUE(KeyFile::Create(folder / "location-keys", key, error)) << error;
    test::HttpTestServer server(R"({"locationKeyFile": ")" + (folder / "location-keys").string() +
                                R"("})");
    // Both requests go over this one client, the good key first and then the unknown one.
    test::HttpTestClient client(server.Port());
    const auto get = [&client](const std::string& target) {
        client.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        return client.Read();
    };
    const auto found = get("/check?access_key=" + key + "&output=json");
    ASSERT_TRUE(found);
    ASSERT_EQ(found->result_int(), 200) << found->body();
    const Json body = Json::parse(found->body());
    EXPECT_EQ(body["ip"], "127.0.0.1");
    EXPECT_EQ(body["country_code"], "US");
    EXPECT_EQ(body["time_zone"]["id"], "America/New_York");

    const auto refused = get("/check?access_key=ffffffffffffffffffffffffffffffff&output=json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->result_int(), 401);
    server.Stop();
    // The path must be in the log; otherwise the two checks below would also pass on an empty log.
    EXPECT_NE(server.Log().find("/check"), std::string::npos) << server.Log();
    EXPECT_EQ(server.Log().find(key), std::string::npos) << server.Log();
    // A refused key stays out of the log as well, since it may be a real one mistyped.
    EXPECT_EQ(server.Log().find("ffffffff"), std::string::npos) << server.Log();
}

TEST(HttpLocationTest, AnUnreadableKeyFileStopsTheServerFromStarting) {
    const testsupport::ScratchDirectory folder;
    const std::string settings = (folder / "settings.json").string();
    std::ofstream(settings) << R"({"locationKeyFile": ")" << (folder / "missing").string()
                            << R"("})";
    const test::HttpTestProcess::Outcome run = test::HttpTestProcess::Run(
        {"serve", "--listen", "127.0.0.1:0", "--database",
         "sqlite:" + (folder / "cloud.db").string(), "--settings", settings});
    // The server must fail before it listens: status 1, the missing file named in the error
    // output, and nothing on standard output, where the listening line would be.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace paigow::cloud
