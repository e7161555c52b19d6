#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// The country of an Internet address, from the GeoIP country databases that
// Debian ships (IPv4 and IPv6). Lookups may run on several threads at once.
class CountryLookup {
public:
    struct Country {
        std::string code;
        std::string name;
        std::string continentCode;
    };

    // Opens GeoIP.dat and GeoIPv6.dat in the folder; a missing database
    // leaves its addresses unknown.
    explicit CountryLookup(const std::filesystem::path& folder);
    ~CountryLookup();
    CountryLookup(const CountryLookup&) = delete;
    CountryLookup& operator=(const CountryLookup&) = delete;

    bool Available() const;
    // Nullopt when the address is not in the data or not an address.
    std::optional<Country> Find(std::string_view address) const;
    // The country of a two-letter code, with its name and continent when the
    // data knows it.
    Country ByCode(std::string_view code) const;

    // Loopback, private, link-local and shared addresses, which no database
    // places: the operator's default answers for them.
    static bool IsLocal(std::string_view address);

private:
    struct Databases;
    std::unique_ptr<Databases> databases;
};

}  // namespace paigow::cloud
