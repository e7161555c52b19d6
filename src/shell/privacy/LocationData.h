#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/privacy/Location.h"

namespace paigow::engine {
class JsonValue;
}

namespace paigow::shell {

// The location lookup's answer for the player's address. Members the answer
// leaves out, or gives as the wrong kind, are empty.
struct LocationData {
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
    std::optional<Location> location;

    static LocationData FromJson(const engine::JsonValue& json);
    // Nullopt when the body is not a JSON object.
    static std::optional<LocationData> FromBody(std::string_view body);

    // The answer says both where the player is and whether that is in the
    // EU: a two-letter country code and a true or false is_eu. Anything less
    // is no answer, not an answer that asks nothing of the player.
    bool TellsCountry() const;
};

}  // namespace paigow::shell
