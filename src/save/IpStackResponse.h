#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.h"

namespace paigow::engine {
class JsonValue;
}

namespace paigow::save {

// What the location lookup answers, read from its JSON by member name. The
// time path reads time_zone's current_time and gmt_offset; the rest is the
// address's place (its country, for one).
class IpStackResponse {
public:
    struct IpStackLanguage {
        std::string code;
        std::string name;
        std::string native;
    };

    struct IpStackLocation {
        std::optional<int> geoname_id;
        std::string capital;
        std::vector<IpStackLanguage> languages;
        std::string country_flag;
        std::string country_flag_emoji;
        std::string country_flag_emoji_unicode;
        std::string calling_code;
        std::optional<bool> is_eu;
    };

    struct IpStackTimeZone {
        std::string id;
        // The wall-clock time at the address, as the text writes it (its
        // zone suffix is not applied); none when the text is not a time.
        std::optional<engine::DateTime> current_time;
        // Seconds east of UTC.
        std::optional<int> gmt_offset;
        std::string code;
        std::optional<bool> is_daylight_saving;
    };

    bool IsError = false;
    std::optional<IpStackTimeZone> time_zone;
    std::string ip;
    std::string type;
    std::string continent_code;
    std::string continent_name;
    std::string country_code;
    std::string country_name;
    std::string region_code;
    std::string region_name;
    std::string city;
    std::string zip;
    std::optional<double> latitude;
    std::optional<double> longitude;
    IpStackLocation location;

    static IpStackResponse Error();

    // The answer's body; Error() when it is empty, not JSON, or names no
    // time zone or no gmt_offset, since then it cannot tell the time.
    static IpStackResponse FromBody(std::string_view body);
    static IpStackResponse FromJson(const engine::JsonValue& json);

    // "yyyy-MM-ddTHH:mm:ss", optionally with a fraction and a zone suffix
    // (Z, +hh:mm, -hhmm), read as the wall-clock time it writes.
    static std::optional<engine::DateTime> ReadWallClockTime(std::string_view text);
};

}  // namespace paigow::save
