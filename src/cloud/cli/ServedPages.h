#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/CloudService.h"
#include "cloud/CloudSettings.h"
#include "cloud/http/SidePage.h"

namespace paigow::cloud {

// The side pages `paigow-cloud serve` answers beside the service's calls,
// made in one place from the service and the settings it runs with.
class ServedPages {
public:
    // The server asks them in this order; the service and settings outlive
    // them. Nullopt, with the reason, when a page's settings are unusable
    // (an unreadable key file, say): the server must not start without it.
    static std::optional<std::vector<std::unique_ptr<SidePage>>> Make(CloudService& service,
                                                                      const CloudSettings& settings,
                                                                      std::string& error);
};

}  // namespace paigow::cloud
