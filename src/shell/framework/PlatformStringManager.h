#pragma once

#include <map>
#include <string>
#include <string_view>

#include "shell/framework/PlatformStringConfiguration.h"

namespace paigow::shell {

class CurrentPlatform;

// The configured texts, each as the current platform has it. Reached as
// context.Service<shell::PlatformStringManager>().
class PlatformStringManager {
public:
    // Keeps, under each id, the text for the platform.
    void Init(const PlatformStringConfiguration& configuration, const CurrentPlatform& current);

    // Throws std::invalid_argument for an id that was not configured.
    const std::string& GetString(std::string_view stringID) const;

    // The one of the entry's texts that the platform shows.
    static const std::string& ForPlatform(const PlatformStringData& data,
                                          std::string_view platform);

private:
    std::map<std::string, std::string, std::less<>> platformStrings;
};

}  // namespace paigow::shell
