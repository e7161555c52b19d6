/*
 * Looks up a request header by name, ignoring case, with a linear search.
 */
#include "cloud/http/SidePage.h"

#include <algorithm>
#include <cctype>

namespace paigow::cloud {

// The first match wins. The view points into this request and must not outlive it; a header with
// an empty value looks like an absent one.
std::string_view SidePage::Request::Header(std::string_view name) const {
    const auto same = [name](const std::pair<std::string, std::string>& header) {
        return std::equal(header.first.begin(), header.first.end(), name.begin(), name.end(),
                          [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    };
    const auto it = std::find_if(headers.begin(), headers.end(), same);
    return it == headers.end() ? std::string_view() : std::string_view(it->second);
}

}  // namespace paigow::cloud
