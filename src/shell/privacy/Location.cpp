/*
 * Turns the country part of the lookup's JSON into a Location, checking number, list and boolean
 * members before they are taken.
 */
#include "shell/privacy/Location.h"

#include <cstdint>
#include <limits>

#include "engine/JsonValue.h"

namespace paigow::shell {

namespace {

std::optional<int> ReadInt(const engine::JsonValue& value) {
    const std::optional<std::int64_t> whole = value.AsInteger();
    // The range is tested before the cast: with a 32-bit int, 3000000000 gives nullopt instead of
    // a wrong number.
    if (!whole || *whole < std::numeric_limits<int>::min() ||
        *whole > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*whole);
}

}  // namespace

Location Location::FromJson(const engine::JsonValue& json) {
    Location location;
    location.geoname_id = ReadInt(json["geoname_id"]);
    location.capital = json["capital"].AsString();
    const engine::JsonValue& languages = json["languages"];
    if (languages.IsArray()) {
        for (std::size_t i = 0; i < languages.Size(); ++i)
            location.languages.push_back(Language::FromJson(languages[i]));
    }
    location.country_flag = json["country_flag"].AsString();
    location.country_flag_emoji = json["country_flag_emoji"].AsString();
    location.country_flag_emoji_unicode = json["country_flag_emoji_unicode"].AsString();
    location.calling_code = json["calling_code"].AsString();
    // Only a real boolean is taken. The text "true" or a 1 leaves is_eu empty, which TellsCountry
    // later counts as no answer.
    if (json["is_eu"].IsBool()) location.is_eu = json["is_eu"].AsBool();
    return location;
}

}  // namespace paigow::shell
