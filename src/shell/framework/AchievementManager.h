#pragma once

#include <string>

namespace paigow::engine {
class Context;
}

namespace paigow::shell {

// The front over the platform's social service for achievements. The game
// reports none, and no platform it is built for has a social service it
// talks to, so every call says so in the log and does nothing. Reached as
// context.Service<shell::AchievementManager>().
class AchievementManager {
public:
    explicit AchievementManager(engine::Context& appContext) : context(appContext) {}

    void LoadAchievements();
    void ReportAchievement(const std::string& achievementID, double percentComplete);

private:
    engine::Context& context;
};

}  // namespace paigow::shell
