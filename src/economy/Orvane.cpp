/*
 * Gives callers typed access to the framework's managers by looking them up in the run's context.
 * The object holds just a reference to that context and caches nothing, so it must not outlive the
 * context, while copies of it reach the same managers.
 */
#include "economy/Orvane.h"

#include "economy/FirebaseEventCreator.h"
#include "economy/IAdManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/Context.h"
#include "shell/framework/AchievementManager.h"
#include "shell/framework/LeaderboardManager.h"
#include "shell/framework/NotificationManager.h"
#include "shell/framework/PlatformStringManager.h"
#include "shell/framework/SharingManager.h"

namespace paigow::economy {

shell::AchievementManager& Orvane::achievements() const {
    return context.Service<shell::AchievementManager>();
}

shell::LeaderboardManager& Orvane::leaderboards() const {
    return context.Service<shell::LeaderboardManager>();
}

// Uses Find where the other accessors use Service, so the result can be null and callers must test
// it before use.
IAdManager* Orvane::ads() const {
    return context.Find<IAdManager>();
}

shell::NotificationManager& Orvane::notifications() const {
    return context.Service<shell::NotificationManager>();
}

PurchaseManager& Orvane::purchase() const {
    return context.Service<PurchaseManager>();
}

shell::PlatformStringManager& Orvane::platformString() const {
    return context.Service<shell::PlatformStringManager>();
}

shell::SharingManager& Orvane::sharing() const {
    return context.Service<shell::SharingManager>();
}

FirebaseEventCreator& Orvane::analytics() const {
    return context.Service<FirebaseEventCreator>();
}

}  // namespace paigow::economy
