/*
 * Reads tab-separated lines into a map from a two-character country code to a zone name and
 * answers lookups from it, passing over lines that lack the expected columns.
 */
#include "cloud/location/ZoneTable.h"

#include <fstream>
#include <sstream>

namespace paigow::cloud {

ZoneTable ZoneTable::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

ZoneTable ZoneTable::Parse(std::string_view text) {
    ZoneTable table;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line.front() == '#') continue;
        // country <tab> coordinates <tab> zone [<tab> comment]
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos || first != 2) continue;
        const std::size_t end = line.find('\t', second + 1);
        // try_emplace keeps the zone of a country's first line and ignores later ones. Without a
        // comment column end is npos, and substr cuts the oversized length to the rest of the
        // line.
        table.zones.try_emplace(line.substr(0, 2), line.substr(second + 1, end - second - 1));
    }
    return table;
}

std::string ZoneTable::ZoneOf(std::string_view countryCode) const {
    const auto it = zones.find(countryCode);
    return it == zones.end() ? std::string() : it->second;
}

}  // namespace paigow::cloud
