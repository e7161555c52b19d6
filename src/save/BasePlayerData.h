#pragma once

#include <cstdint>
#include <string>

#include "engine/DateTime.h"

namespace paigow::save {

// The player's public profile as the server keeps it; the member names are
// the names of the server's reply.
struct BasePlayerData {
    std::string displayName;
    std::string avatarURL;
    engine::DateTime firstLogin;
    std::string countryCode;
    std::string facebookID;
    std::int32_t playerLevel = 0;
    std::int32_t totalGamesPlayed = 0;
    double highestBetPlayed = 0;
    double highestJackpotWon = 0;
};

}  // namespace paigow::save
