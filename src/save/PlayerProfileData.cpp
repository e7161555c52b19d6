#include "save/PlayerProfileData.h"

namespace paigow::save {

std::string PlayerProfileData::playerName() const {
    const std::string& name = baseData.displayName;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        if (characters == MaxNameLength) return name.substr(0, i);
        ++characters;
    }
    return name;
}

std::optional<engine::TimeSpan> PlayerProfileData::timeSinceCreation(
    engine::DateTime trustedNow) const {
    if (baseData.firstLogin == engine::DateTime::MinValue()) return std::nullopt;
    return trustedNow - baseData.firstLogin;
}

}  // namespace paigow::save
