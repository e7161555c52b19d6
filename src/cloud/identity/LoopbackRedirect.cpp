/*
 * Decides whether a redirect address points at the player's own machine, and appends the answer's
 * parameters to such an address. IsAllowed matches a fixed scheme and host, then the port, then
 * the characters of the rest. With does no checking itself and relies on the address having
 * passed.
 */
#include "cloud/identity/LoopbackRedirect.h"

#include <algorithm>
#include <charconv>

#include "cloud/identity/FormFields.h"

namespace paigow::cloud {

namespace {

// The closing colon is part of the match, so a longer host name that merely begins with
// "localhost" fails.
constexpr std::string_view Hosts[] = {"http://127.0.0.1:", "http://localhost:"};
// '#' is left out, which is what refuses a fragment; With can therefore append at the end and
// still be inside the query.
constexpr std::string_view PathCharacters = "-._~:/?[]@!$&'()*+,;=%";

bool IsUrlCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           PathCharacters.find(c) != std::string_view::npos;
}

}  // namespace

bool LoopbackRedirect::IsAllowed(std::string_view uri) {
    if (uri.size() > LongestUri) return false;
    const auto host =
        std::find_if(std::begin(Hosts), std::end(Hosts),
                     [uri](std::string_view start) { return uri.starts_with(start); });
    if (host == std::end(Hosts)) return false;
    const std::string_view rest = uri.substr(host->size());
    const std::size_t slash = rest.find('/');
    // The slash's index is the number of port characters, one to five: "8080/cb" gives 4.
    if (slash == std::string_view::npos || slash == 0 || slash > 5) return false;
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + slash, port);
    // Parsing must stop exactly at the slash: "80a/" yields 80 but ends early, so it is refused.
    if (ec != std::errc() || end != rest.data() + slash || port == 0 || port > 65535) {
        return false;
    }
    return std::all_of(rest.begin(), rest.end(), IsUrlCharacter);
}

std::string LoopbackRedirect::With(
    std::string_view uri, const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::string address(uri);
    char separator = address.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [name, value] : parameters) {
        address += separator;
        address += FormFields::Encode(name) + "=" + FormFields::Encode(value);
        separator = '&';
    }
    return address;
}

}  // namespace paigow::cloud
