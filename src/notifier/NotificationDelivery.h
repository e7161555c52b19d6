#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "notifier/ScheduledNotification.h"

namespace paigow::notifier {

class FreedesktopNotifications;
class GameLauncher;
class NotificationSchedule;
class NotificationTaps;
class NotifierLifetime;

// The helper's work while the game is closed: shows each reminder of the
// schedule when it is due, marks it shown, opens the game when one is
// clicked (with a note of what was clicked) and forgets one that is closed;
// it ends once the player no longer wants notifications.
class NotificationDelivery {
public:
    using Clock = std::function<std::int64_t()>;
    using Logger = std::function<void(const std::string&)>;

    // After a failed show, the service is asked again this much later.
    static constexpr std::int64_t RetrySeconds = 30;

    // What is due at now: the identifiers to show, and those to drop. Of the
    // reminder ladder only the latest due step is shown: a player away for a
    // month gets "4 Weeks", not seven reminders at once.
    struct Due {
        std::vector<ScheduledNotification> show;
        std::vector<ScheduledNotification> drop;
    };
    static Due Choose(const std::vector<ScheduledNotification>& entries, std::int64_t now);

    NotificationDelivery(const NotificationSchedule& schedule, const NotificationTaps& taps,
                         FreedesktopNotifications& notifications, GameLauncher& launcher,
                         Clock now, Logger log);

    // Shows what is due; the moment the next waiting one is due, if any.
    std::optional<std::int64_t> DeliverDue();
    void ActionInvoked(std::uint32_t shownAs, const std::string& action);
    void Closed(std::uint32_t shownAs);

    // Delivers and listens until stop is set, the bus is lost or lifetime
    // (if given) finds no more work; the program's exit status.
    int Run(const std::atomic<bool>& stop, const NotifierLifetime* lifetime = nullptr);

private:
    void Write(const std::function<void(std::vector<ScheduledNotification>&)>& change);

    const NotificationSchedule& schedule;
    const NotificationTaps& taps;
    FreedesktopNotifications& notifications;
    GameLauncher& launcher;
    Clock now;
    Logger log;
    std::int64_t retryAt = 0;
};

}  // namespace paigow::notifier
