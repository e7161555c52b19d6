/*
 * Tells which country an IP address belongs to, from GeoIP database files for IPv4 and IPv6. The
 * constructor opens whichever files exist, and lookups then choose the database by the address's
 * family. Either may be absent: its addresses are then simply not found. IsLocal needs no database
 * and judges an address by its range alone.
 */
#include "cloud/location/CountryLookup.h"

#include <GeoIP.h>

#include <boost/asio/ip/address.hpp>

namespace paigow::cloud {

namespace net = boost::asio::ip;

struct CountryLookup::Databases {
    GeoIP* v4 = nullptr;
    GeoIP* v6 = nullptr;
};

namespace {

// Null when the file is missing or cannot be opened; the other methods take null as having no
// database for that family.
GeoIP* Open(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return nullptr;
    // Held in memory, so that lookups read no file and can run side by side.
    GeoIP* database = GeoIP_open(file.c_str(), GEOIP_MEMORY_CACHE | GEOIP_SILENCE);
    if (database != nullptr) GeoIP_set_charset(database, GEOIP_CHARSET_UTF8);
    return database;
}

// Private, loopback, link-local, shared carrier and "this network" ranges. The masks pick out
// partial bytes: 172.31 is local as 31 & 0xF0 is 16, while 172.32 gives 32 and is not; 100.64 to
// 100.127 give 64, and 100.128 gives 128.
bool IsLocalV4(const net::address_v4& address) {
    const auto bytes = address.to_bytes();
    return address.is_loopback() || address.is_unspecified() || bytes[0] == 10 || bytes[0] == 0 ||
           (bytes[0] == 172 && (bytes[1] & 0xF0) == 16) || (bytes[0] == 192 && bytes[1] == 168) ||
           (bytes[0] == 169 && bytes[1] == 254) || (bytes[0] == 100 && (bytes[1] & 0xC0) == 64);
}

}  // namespace

CountryLookup::CountryLookup(const std::filesystem::path& folder)
    : databases(std::make_unique<Databases>()) {
    databases->v4 = Open(folder / "GeoIP.dat");
    databases->v6 = Open(folder / "GeoIPv6.dat");
}

CountryLookup::~CountryLookup() {
    if (databases->v4 != nullptr) GeoIP_delete(databases->v4);
    if (databases->v6 != nullptr) GeoIP_delete(databases->v6);
}

bool CountryLookup::Available() const {
    return databases->v4 != nullptr || databases->v6 != nullptr;
}

bool CountryLookup::IsLocal(std::string_view text) {
    boost::system::error_code ec;
    const net::address address = net::make_address(std::string(text), ec);
    // Text that is no address is not local either, so false does not mean a public address.
    if (ec) return false;
    if (address.is_v4()) return IsLocalV4(address.to_v4());
    const net::address_v6 v6 = address.to_v6();
    if (v6.is_v4_mapped()) return IsLocalV4(net::make_address_v4(net::v4_mapped, v6));
    const auto bytes = v6.to_bytes();
    // Masking the lowest bit matches both fc and fd, the unique local range fc00::/7.
    return v6.is_loopback() || v6.is_unspecified() || v6.is_link_local() ||
           (bytes[0] & 0xFE) == 0xFC;
}

CountryLookup::Country CountryLookup::ByCode(std::string_view code) const {
    Country country{std::string(code), "", ""};
    // Either database will do: the code's id comes from the library's own table, and the database
    // only settles the character set of the name.
    GeoIP* database = databases->v4 != nullptr ? databases->v4 : databases->v6;
    const int id = GeoIP_id_by_code(country.code.c_str());
    // An unknown code still comes back as given, with an empty name and continent.
    if (database == nullptr || id <= 0) return country;
    if (const char* name = GeoIP_country_name_by_id(database, id)) country.name = name;
    if (const char* continent = GeoIP_continent_by_id(id)) country.continentCode = continent;
    return country;
}

std::optional<CountryLookup::Country> CountryLookup::Find(std::string_view text) const {
    boost::system::error_code ec;
    net::address address = net::make_address(std::string(text), ec);
    if (ec) return std::nullopt;
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = net::make_address_v4(net::v4_mapped, address.to_v6());
    GeoIPLookup lookup{};
    int id = 0;
    GeoIP* database = nullptr;
    const std::string normal = address.to_string();
    if (address.is_v4() && databases->v4 != nullptr) {
        database = databases->v4;
        id = GeoIP_id_by_addr_gl(database, normal.c_str(), &lookup);
    } else if (address.is_v6() && databases->v6 != nullptr) {
        database = databases->v6;
        id = GeoIP_id_by_addr_v6_gl(database, normal.c_str(), &lookup);
    }
    // Id 0 is "unknown"; the database's own pseudo-countries (A1 anonymous
    // proxy, A2 satellite, AP, EU, O1) are no country to answer with.
    if (database == nullptr || id <= 0) return std::nullopt;
    const char* code = GeoIP_code_by_id(id);
    const char* name = GeoIP_country_name_by_id(database, id);
    const char* continent = GeoIP_continent_by_id(id);
    // The library may give null for an id it has no text for, and building a string from null is
    // undefined.
    if (code == nullptr || name == nullptr || continent == nullptr) return std::nullopt;
    const std::string codeText = code;
    if (codeText == "A1" || codeText == "A2" || codeText == "AP" || codeText == "EU" ||
        codeText == "O1" || codeText == "--")
        return std::nullopt;
    return Country{codeText, name, continent};
}

}  // namespace paigow::cloud
