/*
 * Turns the lookup's reply into LocationData and judges whether it can decide the consent.
 * FromBody parses the text and FromJson copies the members. TellsCountry is a separate check,
 * because a well-formed reply may still lack the country.
 */
#include "shell/privacy/LocationData.h"

#include <algorithm>

#include "engine/JsonValue.h"

namespace paigow::shell {

namespace {

std::optional<double> ReadDouble(const engine::JsonValue& value) {
    if (!value.IsNumber()) return std::nullopt;
    return value.AsNumber();
}

// Accepts two ASCII letters in either case: "de" and "DE" pass, while "DEU", "D1" and an empty
// code fail.
bool IsCountryCode(std::string_view code) {
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

}  // namespace

LocationData LocationData::FromJson(const engine::JsonValue& json) {
    LocationData data;
    data.ip = json["ip"].AsString();
    data.type = json["type"].AsString();
    data.continent_code = json["continent_code"].AsString();
    data.continent_name = json["continent_name"].AsString();
    data.country_code = json["country_code"].AsString();
    data.country_name = json["country_name"].AsString();
    data.region_code = json["region_code"].AsString();
    data.region_name = json["region_name"].AsString();
    data.city = json["city"].AsString();
    data.zip = json["zip"].AsString();
    data.latitude = ReadDouble(json["latitude"]);
    data.longitude = ReadDouble(json["longitude"]);
    if (json["location"].IsObject()) data.location = Location::FromJson(json["location"]);
    return data;
}

std::optional<LocationData> LocationData::FromBody(std::string_view body) {
    const std::optional<engine::JsonValue> json = engine::JsonValue::Parse(body);
    // Valid JSON of another kind, such as a list, is refused just like text that does not parse.
    if (!json || !json->IsObject()) return std::nullopt;
    return FromJson(*json);
}

bool LocationData::TellsCountry() const {
    // Tests that is_eu is present, not that it is true: a false passes too.
    return location && location->is_eu && IsCountryCode(country_code);
}

}  // namespace paigow::shell
