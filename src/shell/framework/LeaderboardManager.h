#pragma once

#include <string>

#include "shell/framework/LeaderboardConfiguration.h"

namespace paigow::engine {
class Context;
}

namespace paigow::shell {

// The front over the platform's social service for scores. The game submits
// no scores, and no platform this game is built for has a social service it
// talks to, so every call says so in the log and does nothing. Reached as
// context.Service<shell::LeaderboardManager>().
class LeaderboardManager {
public:
    explicit LeaderboardManager(engine::Context& appContext) : context(appContext) {}

    // With achievements in use, they sign the player in and the leaderboards
    // leave that to them; with no social service there is nobody to sign in.
    void Init(const LeaderboardConfiguration& leaderboardConfiguration, bool achievementsInUse);

    void ReportScore(const std::string& leaderboardID, long long score);
    void ShowLeaderboard();

private:
    engine::Context& context;
};

}  // namespace paigow::shell
