/*
 * Answers each leaderboard call with one info line and keeps no state, so the calls may come in
 * any order, with or without Init.
 */
#include "shell/framework/LeaderboardManager.h"

#include "engine/Context.h"
#include "engine/Log.h"
#include "shell/framework/CurrentPlatform.h"

namespace paigow::shell {

// Both parameters are unnamed because neither changes the outcome; only the current platform's
// name goes into the message.
void LeaderboardManager::Init(const LeaderboardConfiguration&, bool) {
    context.GetLog().Info("Leaderboards: no social service on " +
                          context.Service<CurrentPlatform>().platform() + ", nobody signs in");
}

void LeaderboardManager::ReportScore(const std::string& leaderboardID, long long score) {
    context.GetLog().Info("Leaderboards: no social service, score " + std::to_string(score) +
                          " for " + leaderboardID + " not reported");
}

void LeaderboardManager::ShowLeaderboard() {
    context.GetLog().Info("Leaderboards: no social service, no leaderboard to show");
}

}  // namespace paigow::shell
