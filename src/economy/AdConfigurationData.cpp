/*
 * Maps a platform name to one of four stored ad ids.
 */
#include "economy/AdConfigurationData.h"

#include "shell/framework/CurrentPlatform.h"

namespace paigow::economy {

std::optional<std::string> AdConfigurationData::IDFor(std::string_view platform) const {
    using shell::CurrentPlatform;
    const std::string* id = nullptr;
    if (platform == CurrentPlatform::IOS || platform == CurrentPlatform::EDITOR) id = &iOSID;
    if (platform == CurrentPlatform::ANDROID) id = &androidID;
    if (platform == CurrentPlatform::FIREOS) id = &kindleFireID;
    if (platform == CurrentPlatform::DESKTOP) id = &desktopID;
    // An unknown platform leaves the pointer null, and an empty id counts as not set up, so
    // callers never get an empty string.
    if (id == nullptr || id->empty()) return std::nullopt;
    return *id;
}

}  // namespace paigow::economy
