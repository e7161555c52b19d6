#include "cloud/cli/ServedPages.h"

#include "cloud/location/LocationPage.h"

namespace paigow::cloud {

// Each page is one line here, in the order the server asks them.
std::optional<std::vector<std::unique_ptr<SidePage>>> ServedPages::Make(
    CloudService& service, const CloudSettings& settings, std::string& error) {
    std::vector<std::unique_ptr<SidePage>> pages;
    for (std::unique_ptr<SidePage>& page : service.IdentityPages())
        pages.push_back(std::move(page));
    if (auto location = LocationPage::FromSettings(settings, error)) {
        pages.push_back(std::move(location));
    } else if (!error.empty()) {
        return std::nullopt;
    }
    return pages;
}

}  // namespace paigow::cloud
