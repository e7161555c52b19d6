#pragma once

#include <string>

namespace paigow::shell {

// One text that differs between the platforms (a store's name, a link).
struct PlatformStringData {
    std::string id;
    // Also the editor's.
    std::string stringIOS;
    std::string stringAndroid;
    std::string stringFireOS;
    std::string stringDesktop;
};

}  // namespace paigow::shell
