#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.h"
#include "save/BasePlayerData.h"
#include "save/PlayFabError.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// One player's profile record, read-only to the screens that show it.
class PlayerProfileData {
public:
    static constexpr std::size_t MaxNameLength = 15;

    static constexpr std::string_view GetPlayerDataErrorLog = "GetPlayerData Error: ";

    PlayerProfileData() = default;
    explicit PlayerProfileData(BasePlayerData data) : baseData(std::move(data)) {}
    // A copy is a record of its own: an answer still on its way belongs to
    // the record that asked.
    PlayerProfileData(const PlayerProfileData& other) : baseData(other.baseData) {}
    PlayerProfileData& operator=(const PlayerProfileData& other) {
        baseData = other.baseData;
        return *this;
    }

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

    // Asks the server function "GetPlayerData" once, without retries: a
    // record the server filled replaces baseData and onSuccess runs; an
    // empty answer (no such player), one that is no record, or a failed
    // call runs onError and leaves baseData as it was. An answer arriving
    // after the record is gone is dropped.
    void GetPlayerData(engine::Context& context, const std::string& playfabID,
                       std::function<void()> onSuccess,
                       std::function<void(const PlayFabError&)> onError);

    BasePlayerData baseData;

private:
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::save
