#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "cloud/location/ZoneRule.h"

namespace paigow::cloud {

// One zone of the system's time zone database (a TZif file under
// /usr/share/zoneinfo): the changes it lists and the rule after the last.
class ZoneFile {
public:
    // Nullopt when the file is missing or not a TZif file of version 2 or later.
    static std::optional<ZoneFile> Load(const std::filesystem::path& file);
    static std::optional<ZoneFile> Parse(std::string_view bytes);

    ZoneRule::Reading At(std::int64_t unixSeconds) const;

private:
    std::vector<std::int64_t> changes;
    // The reading that starts at each change.
    std::vector<std::size_t> readingOfChange;
    std::vector<ZoneRule::Reading> readings;
    std::optional<ZoneRule> rule;
};

}  // namespace paigow::cloud
