#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "notifier/NotificationSchedule.h"
#include "shell/framework/INotificationHandler.h"

namespace paigow::engine {
class Context;
class DeviceClock;
class Log;
}  // namespace paigow::engine

namespace paigow::platform {

// The desktop's local notifications. The game keeps its reminders in a
// schedule file of its data folder, one per identifier (0 to 8), and the
// helper paigow-notifier shows each on the desktop's notification service
// when it is due, also while the game is closed; a click opens the game
// with the reminder's identifier. While the player wants notifications an
// XDG autostart entry starts the helper at every login.
//
// Cancelling an identifier cancels that one only, on screen too. Without a
// session bus nothing fails: the schedule is written and logged, and the
// helper shows it in the next session.
class DesktopNotificationHandler final : public shell::INotificationHandler {
public:
    static constexpr const char* HelperProgram = "paigow-notifier";

    struct Settings {
        std::filesystem::path dataFolder;
        // Where the autostart entry goes; none: the player has no home to
        // keep one in.
        std::optional<std::filesystem::path> autostartFile;
        std::filesystem::path helper;
        std::filesystem::path game;
        // None: this login's session bus.
        std::optional<std::string> busAddress;
    };

    // Makes it the "Desktop" platform's handler of the run: the schedule in
    // dataFolder, the helper beside the running program. openedBy: the
    // identifier of the notification whose click started the game.
    // Taps handed over by a later start (HandOverTap) reach the run's
    // trackers through the notification manager.
    static void Install(engine::Context& context, const std::filesystem::path& dataFolder,
                        std::optional<int> openedBy);
    // For a start of the game, opened by a click, that finds another game
    // running on dataFolder: passes the tap (with the reminder's title and
    // text) to that one. False, with the reason, when it could not be kept.
    static bool HandOverTap(const std::filesystem::path& dataFolder, int notificationID,
                            std::string* error = nullptr);

    DesktopNotificationHandler(Settings settings, const engine::DeviceClock& clock,
                               const engine::Log& log, std::function<bool()> notificationsOn);

    void ScheduleNotification(const std::string& title, const std::string& text,
                              int notificationID, long long delayInSeconds) override;
    void CancelNotification(int notificationID) override;
    // While notifications are on: the autostart entry, and the helper
    // started now unless one runs already.
    void RequestNotificationPermission() override;
    // Takes the autostart entry away and tells a running helper to stop.
    void RevokePermission() override;

    const notifier::NotificationSchedule& Schedule() const { return schedule; }
    // The helper's command line, as the autostart entry runs it.
    std::vector<std::string> HelperArguments() const;
    bool SessionBusAvailable() const;

private:
    void CloseShown(std::uint32_t shownAs) const;
    void StartHelper() const;

    Settings settings;
    notifier::NotificationSchedule schedule;
    const engine::DeviceClock& clock;
    const engine::Log& log;
    std::function<bool()> notificationsOn;
};

}  // namespace paigow::platform
