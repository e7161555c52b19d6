#pragma once

namespace paigow::engine {
class Context;
}

namespace paigow::shell {
class AchievementManager;
class LeaderboardManager;
class NotificationManager;
class PlatformStringManager;
class SharingManager;
}  // namespace paigow::shell

namespace paigow::economy {

class FirebaseEventCreator;
class IAdManager;
class PurchaseManager;

// The one way in to the framework's managers, each the run's single one:
// Orvane(context).notifications().ScheduleNotification(...). Cheap to make.
class Orvane {
public:
    explicit Orvane(engine::Context& appContext) : context(appContext) {}

    shell::AchievementManager& achievements() const;
    shell::LeaderboardManager& leaderboards() const;
    // Null until an advertisement manager is there.
    IAdManager* ads() const;
    shell::NotificationManager& notifications() const;
    PurchaseManager& purchase() const;
    shell::PlatformStringManager& platformString() const;
    shell::SharingManager& sharing() const;
    FirebaseEventCreator& analytics() const;

private:
    engine::Context& context;
};

}  // namespace paigow::economy
