#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace paigow::cloud {

// Which time zone a country keeps, from the time zone database's zone.tab:
// a country with several zones gets the first listed, its principal one.
class ZoneTable {
public:
    // An unreadable file gives an empty table (every country unknown).
    static ZoneTable Load(const std::filesystem::path& file);
    static ZoneTable Parse(std::string_view text);

    // "Europe/Berlin" for "DE"; empty when unknown.
    std::string ZoneOf(std::string_view countryCode) const;
    bool Empty() const { return zones.empty(); }

private:
    std::map<std::string, std::string, std::less<>> zones;
};

}  // namespace paigow::cloud
