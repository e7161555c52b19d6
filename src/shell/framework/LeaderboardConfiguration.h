#pragma once

#include <string>
#include <vector>

namespace paigow::shell {

// The leaderboards the game is set up with (the game has none today).
struct LeaderboardConfiguration {
    std::vector<std::string> leaderboardIDs;
};

}  // namespace paigow::shell
