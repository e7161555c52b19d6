#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace paigow::economy {

// The ad network's id of one kind of ad, per platform.
struct AdConfigurationData {
    // Also the editor's.
    std::string iOSID;
    std::string androidID;
    std::string kindleFireID;
    std::string desktopID;

    // The platform's id; none when it is not set up.
    std::optional<std::string> IDFor(std::string_view platform) const;
};

}  // namespace paigow::economy
