/*
 * Init picks one text per configured entry for the given platform and stores it under the entry's
 * id; GetString then only looks it up. Init has to run before the first lookup, or every id
 * throws.
 */
#include "shell/framework/PlatformStringManager.h"

#include <stdexcept>

#include "shell/framework/CurrentPlatform.h"

namespace paigow::shell {

void PlatformStringManager::Init(const PlatformStringConfiguration& configuration,
                                 const CurrentPlatform& current) {
    // For a repeated id the last entry wins, and a second Init leaves ids it does not mention as
    // they were.
    for (const PlatformStringData& data : configuration.stringData)
        platformStrings[data.id] = ForPlatform(data, current.platform());
}

const std::string& PlatformStringManager::GetString(std::string_view stringID) const {
    auto it = platformStrings.find(stringID);
    if (it == platformStrings.end())
        throw std::invalid_argument("stringID " + std::string(stringID) +
                                    " not found. Check PlatformStringConfiguration.");
    return it->second;
}

// Returns a reference into data, so the entry must outlive its use; Init copies the text into the
// map.
const std::string& PlatformStringManager::ForPlatform(const PlatformStringData& data,
                                                      std::string_view platform) {
    if (platform == CurrentPlatform::ANDROID) return data.stringAndroid;
    if (platform == CurrentPlatform::FIREOS) return data.stringFireOS;
    if (platform == CurrentPlatform::DESKTOP) return data.stringDesktop;
    // iOS and the editor.
    return data.stringIOS;
}

}  // namespace paigow::shell
