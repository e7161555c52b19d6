#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/CloudSettings.h"
#include "cloud/Instant.h"
#include "cloud/core/RateLimiter.h"
#include "cloud/http/SidePage.h"
#include "cloud/location/CountryLookup.h"
#include "cloud/location/ZoneFile.h"
#include "cloud/location/ZoneTable.h"

namespace paigow::cloud {

// "/check": where the caller is and what time it is there, in the shape of
// the location service the game asks (country, continent, time zone with its
// current time and offset). Only callers with an access key are answered;
// a bad key or a spent allowance is an HTTP error, never a 200 whose body
// says so, because the game would take such an answer for a place.
class LocationPage : public SidePage {
public:
    struct Options {
        // The keys that may call, each 32 lowercase hex digits.
        std::vector<std::string> accessKeys;
        // Calls per key per minute.
        int requestsPerMinute = 60;
        // Where loopback and private callers are placed.
        std::string defaultCountryCode = "US";
        std::string defaultTimeZone = "America/New_York";
        std::filesystem::path geoipDirectory = "/usr/share/GeoIP";
        std::filesystem::path zoneInfoDirectory = "/usr/share/zoneinfo";
        std::function<Instant()> now;
    };

    explicit LocationPage(Options options);

    // The page as the settings describe it: null, with no error, when no key
    // file is set (the lookup is closed); null with the reason when the key
    // file cannot be read or holds a malformed key.
    static std::unique_ptr<LocationPage> FromSettings(const CloudSettings& settings,
                                                      std::string& error);

    bool Owns(std::string_view path) const override;
    Answer Handle(const Request& request) override;

private:
    struct Place {
        std::optional<CountryLookup::Country> country;
        std::string zone;
    };

    Place PlaceOf(std::string_view peer) const;
    ZoneRule::Reading ZoneReading(const std::string& zone, std::int64_t unixSeconds);
    bool KnownKey(std::string_view key) const;

    Options options;
    CountryLookup countries;
    ZoneTable zones;
    RateLimiter allowance;
    std::mutex zoneGuard;
    std::map<std::string, std::optional<ZoneFile>, std::less<>> zoneFiles;
};

}  // namespace paigow::cloud
