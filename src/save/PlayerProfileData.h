#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/DateTime.h"
#include "save/BasePlayerData.h"

namespace paigow::save {

// One player's profile record, read-only to the screens that show it.
class PlayerProfileData {
public:
    static constexpr std::size_t MaxNameLength = 15;

    PlayerProfileData() = default;
    explicit PlayerProfileData(BasePlayerData data) : baseData(std::move(data)) {}

    // The display name cut to MaxNameLength characters (whole characters of
    // the UTF-8 text, never half of one).
    std::string playerName() const;
    const std::string& avatarID() const { return baseData.avatarURL; }
    const std::string& countryCode() const { return baseData.countryCode; }
    engine::DateTime firstLogin() const { return baseData.firstLogin; }
    std::int32_t playerLevel() const { return baseData.playerLevel; }
    std::int32_t totalGamesPlayed() const { return baseData.totalGamesPlayed; }
    double highestBetPlayed() const { return baseData.highestBetPlayed; }
    double highestJackpotWon() const { return baseData.highestJackpotWon; }
    // trustedNow minus the first login; none while the first login is unknown.
    std::optional<engine::TimeSpan> timeSinceCreation(engine::DateTime trustedNow) const;

    BasePlayerData baseData;
};

}  // namespace paigow::save
