/*
 * Both calls end in one info line in the game's log; the percentage parameter stays unnamed
 * because nothing reads it.
 */
#include "shell/framework/AchievementManager.h"

#include "engine/Context.h"
#include "engine/Log.h"

namespace paigow::shell {

void AchievementManager::LoadAchievements() {
    context.GetLog().Info("Achievements: no social service, none to load");
}

void AchievementManager::ReportAchievement(const std::string& achievementID, double) {
    context.GetLog().Info("Achievements: no social service, " + achievementID + " not reported");
}

}  // namespace paigow::shell
