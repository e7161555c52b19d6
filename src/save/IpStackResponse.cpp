/*
 * Turns the JSON text of a location lookup into an IpStackResponse. FromBody parses the text and
 * hands the tree to FromJson, which copies the members and passes the nested objects to the Read
 * helpers; FromBody then judges whether the result can tell the time. Optional members stay empty
 * when their value is of the wrong kind, so unknown is kept apart from zero or false. Date text is
 * read by a small cursor parser: Digits and Expect share one position and move it only when they
 * succeed.
 */
#include "save/IpStackResponse.h"

#include <cstdint>
#include <limits>

#include "engine/JsonValue.h"

namespace paigow::save {

namespace {

using engine::JsonValue;

// The range is tested on the 64-bit value, before the cast, so a number such as 3000000000 gives
// nullopt instead of a wrapped int.
std::optional<int> ReadJsonInt(const JsonValue& value) {
    const std::optional<std::int64_t> whole = value.AsInteger();
    if (!whole || *whole < std::numeric_limits<int>::min() ||
        *whole > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*whole);
}

std::optional<bool> ReadBool(const JsonValue& value) {
    // The kind is checked first, so a value that is no boolean stays unknown instead of passing
    // for false.
    if (!value.IsBool()) return std::nullopt;
    return value.AsBool();
}

std::optional<double> ReadDouble(const JsonValue& value) {
    if (!value.IsNumber()) return std::nullopt;
    return value.AsNumber();
}

IpStackResponse::IpStackLocation ReadLocation(const JsonValue& json) {
    IpStackResponse::IpStackLocation location;
    location.geoname_id = ReadJsonInt(json["geoname_id"]);
    location.capital = json["capital"].AsString();
    const JsonValue& languages = json["languages"];
    // Anything but an array leaves the list empty; it does not make the answer an error.
    if (languages.IsArray()) {
        for (std::size_t i = 0; i < languages.Size(); ++i) {
            const JsonValue& language = languages[i];
            location.languages.push_back({language["code"].AsString(), language["name"].AsString(),
                                          language["native"].AsString()});
        }
    }
    location.country_flag = json["country_flag"].AsString();
    location.country_flag_emoji = json["country_flag_emoji"].AsString();
    location.country_flag_emoji_unicode = json["country_flag_emoji_unicode"].AsString();
    location.calling_code = json["calling_code"].AsString();
    location.is_eu = ReadBool(json["is_eu"]);
    return location;
}

IpStackResponse::IpStackTimeZone ReadTimeZone(const JsonValue& json) {
    IpStackResponse::IpStackTimeZone zone;
    zone.id = json["id"].AsString();
    // An unreadable text empties current_time alone. FromBody still accepts such a zone as long as
    // gmt_offset is there, so users must test current_time themselves.
    zone.current_time = IpStackResponse::ReadWallClockTime(json["current_time"].AsString());
    zone.gmt_offset = ReadJsonInt(json["gmt_offset"]);
    zone.code = json["code"].AsString();
    zone.is_daylight_saving = ReadBool(json["is_daylight_saving"]);
    return zone;
}

// Reads exactly count digits at text[at...], moving at past them.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t count) {
    // Too short a text fails before any character is read. On either failure at keeps its old
    // value.
    if (text.size() < at + count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return std::nullopt;
        // "2024" builds up as 2, 20, 202, 2024. The callers here ask for at most four digits, so
        // the int cannot overflow.
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// Z, or +hh:mm / -hh:mm / +hhmm; the zone is not applied, only checked.
bool ZoneSuffix(std::string_view text, std::size_t at) {
    // The suffix is optional, and this test must come first because the next lines read text[at].
    if (at == text.size()) return true;
    if (text[at] == 'Z') return at + 1 == text.size();
    if (text[at] != '+' && text[at] != '-') return false;
    ++at;
    const auto hours = Digits(text, at, 2);
    // The colon may be left out, so "+05:30" and "+0530" both pass, while "+05" fails for want of
    // minutes. A failed read of the hours is caught only in the return below.
    if (at < text.size() && text[at] == ':') ++at;
    const auto minutes = Digits(text, at, 2);
    return hours && minutes && *hours <= 23 && *minutes <= 59 && at == text.size();
}

}  // namespace

IpStackResponse IpStackResponse::Error() {
    IpStackResponse response;
    response.IsError = true;
    return response;
}

IpStackResponse IpStackResponse::FromBody(std::string_view body) {
    if (body.empty()) return Error();
    const std::optional<JsonValue> json = JsonValue::Parse(body);
    if (!json) return Error();
    IpStackResponse response = FromJson(*json);
    // The first half guards the dereference in the second. FromJson applies no such test and
    // leaves IsError false, so code that calls it directly has to look at time_zone itself.
    if (!response.time_zone || !response.time_zone->gmt_offset) return Error();
    return response;
}

IpStackResponse IpStackResponse::FromJson(const JsonValue& json) {
    IpStackResponse response;
    // A value that is no object leaves time_zone empty, which FromBody then turns into Error().
    if (json["time_zone"].IsObject()) response.time_zone = ReadTimeZone(json["time_zone"]);
    response.ip = json["ip"].AsString();
    response.type = json["type"].AsString();
    response.continent_code = json["continent_code"].AsString();
    response.continent_name = json["continent_name"].AsString();
    response.country_code = json["country_code"].AsString();
    response.country_name = json["country_name"].AsString();
    response.region_code = json["region_code"].AsString();
    response.region_name = json["region_name"].AsString();
    response.city = json["city"].AsString();
    response.zip = json["zip"].AsString();
    response.latitude = ReadDouble(json["latitude"]);
    response.longitude = ReadDouble(json["longitude"]);
    response.location = ReadLocation(json["location"]);
    return response;
}

std::optional<engine::DateTime> IpStackResponse::ReadWallClockTime(std::string_view text) {
    std::size_t at = 0;
    const auto year = Digits(text, at, 4);
    if (!year || !Expect(text, at, '-')) return std::nullopt;
    const auto month = Digits(text, at, 2);
    if (!month || !Expect(text, at, '-')) return std::nullopt;
    const auto day = Digits(text, at, 2);
    if (!day || !Expect(text, at, 'T')) return std::nullopt;
    const auto hour = Digits(text, at, 2);
    if (!hour || !Expect(text, at, ':')) return std::nullopt;
    const auto minute = Digits(text, at, 2);
    if (!minute || !Expect(text, at, ':')) return std::nullopt;
    const auto second = Digits(text, at, 2);
    if (!second) return std::nullopt;
    std::int64_t fractionTicks = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        // Each digit is worth a tenth of the one before: ".25" adds 2 tenths and 5 hundredths of
        // TicksPerSecond, a quarter of a second. Once scale has been divided down to 0, further
        // digits add nothing, so a long fraction is cut off and cannot overflow.
        std::int64_t scale = engine::TimeSpan::TicksPerSecond;
        const std::size_t first = at;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            scale /= 10;
            fractionTicks += (text[at] - '0') * scale;
        }
        // A point must be followed by at least one digit.
        if (at == first) return std::nullopt;
    }
    // The suffix has to reach the end of the text, so trailing characters make the whole time
    // unreadable. A valid offset changes nothing: 14:05:09-05:00 stays 14:05:09.
    if (!ZoneSuffix(text, at)) return std::nullopt;
    // Digits only limits the number of characters, so values such as hour 24 or February 30 are
    // refused here, before FromParts sees them. Second 60 is refused too.
    if (*hour > 23 || *minute > 59 || *second > 59 ||
        !engine::DateTime::IsValidDate(*year, *month, *day)) {
        return std::nullopt;
    }
    const engine::DateTime whole =
        engine::DateTime::FromParts(*year, *month, *day, *hour, *minute, *second);
    return whole + engine::TimeSpan(fractionTicks);
}

}  // namespace paigow::save
