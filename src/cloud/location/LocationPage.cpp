/*
 * Answers a request with the caller's country, continent and local time as JSON, or with a JSON
 * error. Handle works through the refusals in a fixed order (method, access key, allowance, output
 * format), then PlaceOf turns the peer address into a country and zone, and ZoneReading turns the
 * zone into an offset. FromSettings builds the page from a key file and the settings. The keys,
 * country data and zone table are set at construction, while the cache of zone files fills as
 * requests come and is guarded by a mutex.
 */
#include "cloud/location/LocationPage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cloud/crypto/KeyFile.h"
#include "cloud/crypto/Secrets.h"

namespace paigow::cloud {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view Path = "/check";

bool IsAccessKey(std::string_view key) {
    return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Gives -1 for a character that is not a hex digit, which PercentDecoded relies on to leave a
// broken escape as it stands.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one name or value of a query: "a%2Fb+c" becomes "a/b c", since 2 * 16 + 15 is 47, the
// slash. A percent sign without two hex digits after it, as in "100%" or "%zz", is copied
// literally instead of failing.
std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            // The loop's own step passes the percent sign, so two more pass both digits.
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The value of a query parameter; nullopt when absent.
std::optional<std::string> QueryValue(std::string_view target, std::string_view name) {
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) return std::nullopt;
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        // The last pair has no '&' after it; the minimum turns the npos of the search into the end
        // of the query.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        // Pairs are split before they are decoded, so an escaped "%26" or "%3D" stays part of its
        // value. The first match wins, and a name without '=' gives an empty string, which differs
        // from nullopt for an absent name.
        if (PercentDecoded(pair.substr(0, equals)) == name)
            return equals == std::string_view::npos ? std::string()
                                                    : PercentDecoded(pair.substr(equals + 1));
        // The last pair has no separator to remove, and remove_prefix must not go past the end of
        // the view.
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return std::nullopt;
}

// The status is the HTTP one, while the code is a separate number inside the body: a missing key
// gives status 401 with code 101. Headers start empty, and Handle adds those a refusal needs.
SidePage::Answer Refusal(int status, int code, std::string_view type, std::string_view info) {
    const Json body = {{"success", false},
                       {"error", {{"code", code}, {"type", type}, {"info", info}}}};
    return {status, "application/json", {}, body.dump()};
}

// An unknown or empty code gives an empty name, which TextOrNull then turns into a JSON null.
std::string ContinentName(std::string_view code) {
    static const std::map<std::string_view, std::string_view> names{
        {"AF", "Africa"},        {"AN", "Antarctica"}, {"AS", "Asia"},         {"EU", "Europe"},
        {"NA", "North America"}, {"OC", "Oceania"},    {"SA", "South America"}};
    const auto it = names.find(code);
    return it == names.end() ? std::string() : std::string(it->second);
}

bool InEuropeanUnion(std::string_view code) {
    static constexpr std::string_view members[] = {
        "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
        "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE"};
    return std::find(std::begin(members), std::end(members), code) != std::end(members);
}

// "2026-12-25T05:06:07+01:00": the wall clock at the place, with its offset.
std::string LocalTimeText(std::int64_t unixSeconds, int offsetSeconds) {
    // The offset is added first, so that plain UTC arithmetic on the sum yields the local clock.
    const std::int64_t local = unixSeconds + offsetSeconds;
    // Division truncates toward zero, so a negative remainder takes one more day off. Instant 0 at
    // offset -18000 gives day -1 and second 68400, which prints as 1969-12-31T19:00:00-05:00.
    std::int64_t days = local / 86400 - (local % 86400 < 0 ? 1 : 0);
    const std::int64_t secondOfDay = local - days * 86400;
    // Civil date of a day count (days since 1970-01-01).
    days += 719468;
    // The calendar repeats every 146097 days (400 years). Years are counted from March 1st here,
    // which puts the leap day at the end of the year; day -1 falls in era 4, year 369, day 305.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    // Months 0 to 9 are March to December; 10 and 11 are January and February, which belong to the
    // next civil year, hence the added one below.
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // The sign is printed on its own, so hours and minutes must come from the magnitude: -12600
    // gives "-03:30".
    const int absOffset = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                  static_cast<long long>(year), month, day, static_cast<int>(secondOfDay / 3600),
                  static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60),
                  offsetSeconds < 0 ? '-' : '+', absOffset / 3600, absOffset / 60 % 60);
    return text;
}

Json TextOrNull(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}

}  // namespace

// The members after options are built from this->options, because the parameter has been moved
// from by then. That relies on options being declared first in the class.
LocationPage::LocationPage(Options chosen)
    : options(std::move(chosen)),
      countries(this->options.geoipDirectory),
      zones(ZoneTable::Load(this->options.zoneInfoDirectory / "zone.tab")),
      allowance(this->options.requestsPerMinute) {
    if (!this->options.now) {
        this->options.now = [] {
            return std::chrono::time_point_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now());
        };
    }
}

std::unique_ptr<LocationPage> LocationPage::FromSettings(const CloudSettings& settings,
                                                         std::string& error) {
    // This return leaves error untouched, which is how the caller tells a closed lookup from a
    // failed one.
    if (settings.locationKeyFile.empty()) return nullptr;
    std::string text;
    if (!KeyFile::Read(settings.locationKeyFile, text, error)) return nullptr;
    Options read;
    std::istringstream words(text);
    // Keys are separated by any whitespace, and one malformed key rejects the whole file. The
    // message names the file but does not repeat the key.
    for (std::string key; words >> key;) {
        if (!IsAccessKey(key)) {
            error = settings.locationKeyFile.string() +
                    ": every location key must be 32 lowercase hex digits";
            return nullptr;
        }
        read.accessKeys.push_back(key);
    }
    read.requestsPerMinute = settings.locationRequestsPerMinute;
    read.defaultCountryCode = settings.defaultCountryCode;
    read.defaultTimeZone = settings.defaultTimeZone;
    read.geoipDirectory = settings.geoipDirectory;
    read.zoneInfoDirectory = settings.zoneInfoDirectory;
    read.now = [now = settings.now] {
        return std::chrono::time_point_cast<std::chrono::milliseconds>(now());
    };
    return std::make_unique<LocationPage>(std::move(read));
}

// The whole path must match, so "/check/" is not owned.
bool LocationPage::Owns(std::string_view path) const {
    return path == Path;
}

bool LocationPage::KnownKey(std::string_view key) const {
    // Every key is compared, in constant time, so the answer's timing tells
    // nothing of which keys exist.
    bool known = false;
    // The |= evaluates its right side even after a match, where || would stop early.
    for (const std::string& accepted : options.accessKeys) known |= Secrets::Equal(accepted, key);
    return known;
}

// An address without a known country leaves both country and zone empty; Handle then reports nulls
// and UTC.
LocationPage::Place LocationPage::PlaceOf(std::string_view peer) const {
    if (CountryLookup::IsLocal(peer)) {
        return {countries.ByCode(options.defaultCountryCode), options.defaultTimeZone};
    }
    Place place;
    place.country = countries.Find(peer);
    if (place.country) place.zone = zones.ZoneOf(place.country->code);
    return place;
}

ZoneRule::Reading LocationPage::ZoneReading(const std::string& zone, std::int64_t unixSeconds) {
    // The lock covers the search, the load and the reading, since concurrent requests share the
    // map.
    std::lock_guard lock(zoneGuard);
    auto it = zoneFiles.find(zone);
    if (it == zoneFiles.end()) {
        // Zone ids come from zone.tab or the operator, never from the caller,
        // and are still checked before they name a file.
        const bool safe = !zone.empty() && zone.find("..") == std::string::npos &&
                          zone.front() != '/' && std::all_of(zone.begin(), zone.end(), [](char c) {
                              return std::isalnum(static_cast<unsigned char>(c)) || c == '/' ||
                                     c == '_' || c == '-' || c == '+';
                          });
        // A failed load is cached as nullopt too, so a bad zone costs one attempt. A file changed
        // on disk is not read again during the life of this page.
        it = zoneFiles
                 .emplace(zone,
                          safe ? ZoneFile::Load(options.zoneInfoDirectory / zone) : std::nullopt)
                 .first;
    }
    if (!it->second) return {0, false, "UTC"};
    return it->second->At(unixSeconds);
}

SidePage::Answer LocationPage::Handle(const Request& request) {
    if (request.method != "GET" && request.method != "HEAD") {
        Answer answer = Refusal(405, 405, "method_not_allowed", "Only GET is answered here.");
        answer.headers.emplace_back("Allow", "GET, HEAD");
        return answer;
    }
    const std::optional<std::string> key = QueryValue(request.target, "access_key");
    if (!key || key->empty())
        return Refusal(401, 101, "missing_access_key", "No access key was given.");
    // The key is checked before the allowance, so an unknown key does not reach the limiter.
    if (!KnownKey(*key))
        return Refusal(401, 101, "invalid_access_key", "The access key is not valid.");
    // One instant serves both the limiter and the reported time, so they cannot disagree within an
    // answer.
    const Instant now = options.now();
    // A value means refusal and holds the wait sent as Retry-After. The output format is checked
    // later, so a request with a bad format has already gone through Admit.
    if (const auto wait = allowance.Admit(*key, now)) {
        Answer answer = Refusal(429, 104, "usage_limit_reached", "Too many requests.");
        answer.headers.emplace_back("Retry-After", std::to_string(*wait));
        return answer;
    }
    const std::optional<std::string> output = QueryValue(request.target, "output");
    if (output && *output != "json")
        return Refusal(400, 301, "invalid_output", "Only json output is offered.");

    const Place place = PlaceOf(request.peer);
    const std::int64_t unixSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const std::string zoneId = place.zone.empty() ? std::string("UTC") : place.zone;
    const ZoneRule::Reading reading = ZoneReading(zoneId, unixSeconds);
    const std::string code = place.country ? place.country->code : "";
    const std::string continent = place.country ? place.country->continentCode : "";

    // The ordered JSON type keeps keys in the order they are set here. Fields this page has no
    // data for are sent as null rather than left out, and is_eu is null, not false, when the
    // country is unknown.
    Json body;
    body["ip"] = request.peer;
    body["type"] = request.peer.find(':') == std::string::npos ? "ipv4" : "ipv6";
    body["continent_code"] = TextOrNull(continent);
    body["continent_name"] = TextOrNull(ContinentName(continent));
    body["country_code"] = TextOrNull(code);
    body["country_name"] = TextOrNull(place.country ? place.country->name : "");
    body["region_code"] = nullptr;
    body["region_name"] = nullptr;
    body["city"] = nullptr;
    body["zip"] = nullptr;
    body["latitude"] = nullptr;
    body["longitude"] = nullptr;
    body["location"] = {{"geoname_id", nullptr},
                        {"capital", nullptr},
                        {"languages", Json::array()},
                        {"country_flag", nullptr},
                        {"country_flag_emoji", nullptr},
                        {"country_flag_emoji_unicode", nullptr},
                        {"calling_code", nullptr},
                        {"is_eu", code.empty() ? Json(nullptr) : Json(InEuropeanUnion(code))}};
    body["time_zone"] = {{"id", zoneId},
                         {"current_time", LocalTimeText(unixSeconds, reading.utcOffsetSeconds)},
                         {"gmt_offset", reading.utcOffsetSeconds},
                         {"code", reading.abbreviation},
                         {"is_daylight_saving", reading.isDaylightSaving}};
    return {200, "application/json", {}, body.dump()};
}

}  // namespace paigow::cloud
