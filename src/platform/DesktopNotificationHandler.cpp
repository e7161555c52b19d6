/*
 * Keeps the game's reminders in a schedule file and leaves showing them to a separate helper
 * process. Install registers a handler creator and the sources of taps with the notification
 * manager; the handler then edits the schedule and talks to the notification service itself just
 * to close a reminder already on screen. Turning notifications on withdraws the stop mark, writes
 * the autostart entry and spawns the helper, in that order; turning them off removes the entry and
 * asks for a stop. Game, helper and a second start of the game meet in the data folder, so its
 * path is made absolute first.
 */
#include "platform/DesktopNotificationHandler.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/Context.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "save/GlobalsAccessor.h"
#include "shell/framework/CurrentPlatform.h"
#include "shell/framework/NotificationManager.h"
#include "notifier/AutostartEntry.h"
#include "notifier/FreedesktopNotifications.h"
#include "notifier/NotificationTaps.h"
#include "notifier/NotifierLifetime.h"

extern char** environ;

namespace paigow::platform {

namespace {

using notifier::NotificationSchedule;
using notifier::NotificationTaps;
using notifier::ScheduledNotification;

// Both ends are inclusive: with identifiers 0 to 8, 8 is accepted and 9 refused.
bool KnownId(int id) {
    return id >= NotificationSchedule::FirstId && id <= NotificationSchedule::LastId;
}

shell::OpenedNotification Opened(const ScheduledNotification& tap) {
    shell::OpenedNotification opened;
    opened.id = tap.id;
    opened.title = tap.title;
    opened.text = tap.text;
    return opened;
}

// The tap that opened this start of the game: the helper's note of the
// click, else (the flag given some other way) the reminder still on the
// schedule, else the identifier alone.
ScheduledNotification OpenedBy(const std::filesystem::path& dataFolder, int id) {
    // The note goes first because the schedule holds one entry per identifier, and a later
    // reminder may have replaced the clicked one with another text.
    if (std::optional<ScheduledNotification> noted = NotificationTaps(dataFolder).TakeClicked(id))
        return *noted;
    for (const ScheduledNotification& entry :
         NotificationSchedule(dataFolder / NotificationSchedule::FileName).Load()) {
        if (entry.id == id) return entry;
    }
    // Title and text stay empty here, so a caller gets a tap with the asked identifier even when
    // nothing is known of it.
    ScheduledNotification bare;
    bare.id = id;
    return bare;
}

}  // namespace

void DesktopNotificationHandler::Install(engine::Context& context,
                                         const std::filesystem::path& dataFolder,
                                         std::optional<int> openedBy) {
    std::error_code error;
    // The link names the running program whatever the working directory is; the helper is looked
    // for in the same folder.
    const std::filesystem::path game = std::filesystem::read_symlink("/proc/self/exe", error);
    Settings settings;
    // The helper gets this path on its command line, also from the autostart entry, where a
    // relative one could be resolved against another working directory.
    settings.dataFolder = std::filesystem::absolute(dataFolder, error);
    settings.autostartFile = notifier::AutostartEntry::DefaultFile();
    settings.game = game;
    settings.helper = game.parent_path() / HelperProgram;
    // The creator is kept after this call returns, so it holds a pointer to the context and its
    // own copy of the settings. The context must outlive its use.
    engine::Context* run = &context;
    auto& manager = context.Service<shell::NotificationManager>();
    manager.SetHandlerCreator(
        std::string(shell::CurrentPlatform::DESKTOP),
        shell::HandlerCreator<shell::INotificationHandler>([run, settings] {
            // The switch is passed as a function and not as a value, so the handler reads the
            // player's current choice each time it asks.
            return std::make_unique<DesktopNotificationHandler>(
                settings, run->GetDeviceClock(), run->GetLog(),
                [run] { return run->Service<save::GlobalsAccessor>().NotificationsOn(); });
        }));
    const std::filesystem::path folder = settings.dataFolder;
    manager.SetHandedOverTaps([folder]() -> std::optional<shell::OpenedNotification> {
        if (std::optional<ScheduledNotification> tap = NotificationTaps(folder).TakeHandedOver())
            return Opened(*tap);
        return std::nullopt;
    });
    if (openedBy) manager.SetOpenedNotification(Opened(OpenedBy(settings.dataFolder, *openedBy)));
}

// Looks the tap up on this side, through the click note, the schedule or the bare identifier, so
// the running game receives a complete one. The folder is made absolute as in Install, so that
// both starts name the same place.
bool DesktopNotificationHandler::HandOverTap(const std::filesystem::path& dataFolder,
                                             int notificationID, std::string* error) {
    std::error_code absolute;
    const std::filesystem::path folder = std::filesystem::absolute(dataFolder, absolute);
    return NotificationTaps(folder).HandOver(OpenedBy(folder, notificationID), error);
}

// The schedule's path is built from the member, since the parameter has been moved from by then;
// this relies on settings being declared before schedule. The clock and the log are held by
// reference and must outlive the handler.
DesktopNotificationHandler::DesktopNotificationHandler(Settings desktop,
                                                       const engine::DeviceClock& deviceClock,
                                                       const engine::Log& gameLog,
                                                       std::function<bool()> wanted)
    : settings(std::move(desktop)),
      schedule(settings.dataFolder / NotificationSchedule::FileName),
      clock(deviceClock),
      log(gameLog),
      notificationsOn(std::move(wanted)) {}

std::vector<std::string> DesktopNotificationHandler::HelperArguments() const {
    return {settings.helper.string(), "--data-dir", settings.dataFolder.string(), "--game",
            settings.game.string()};
}

// Looks for signs of a bus without connecting, so true does not promise that the bus answers. An
// address in the settings wins over the environment.
bool DesktopNotificationHandler::SessionBusAvailable() const {
    if (settings.busAddress) return true;
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0') return true;
    // systemd's user bus is found without the variable.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime != nullptr && runtime[0] == '/' &&
           std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

void DesktopNotificationHandler::ScheduleNotification(const std::string& title,
                                                      const std::string& text, int notificationID,
                                                      long long delayInSeconds) {
    if (!KnownId(notificationID)) {
        log.Warning("Notification " + std::to_string(notificationID) +
                    " is none of the game's: not scheduled");
        return;
    }
    const long long delay = delayInSeconds < 0 ? 0 : delayInSeconds;
    ScheduledNotification entry;
    entry.id = notificationID;
    // Whole seconds, rounded down: at 1000.7 with a delay of 60 the reminder is due at 1060. A
    // negative delay has become 0 and is due at once.
    entry.fireAt = static_cast<std::int64_t>(std::floor(clock.UtcNow().ToUnixSeconds())) + delay;
    entry.title = title;
    entry.text = text;
    std::optional<ScheduledNotification> replaced;
    std::string error;
    // The old entry is taken out before the new one goes in, because it alone knows the number
    // under which it is on screen.
    const bool kept = schedule.Update(
        [&](std::vector<ScheduledNotification>& entries) {
            replaced = NotificationSchedule::Take(entries, notificationID);
            NotificationSchedule::Replace(entries, entry);
        },
        &error);
    if (!kept) {
        log.Error("Notification " + std::to_string(notificationID) + " not scheduled: " + error);
        return;
    }
    // Closed after the schedule is written: when the update fails, the old reminder stays on
    // screen as well as in the file.
    if (replaced && replaced->Shown()) CloseShown(replaced->shownAs);
    std::string line = "Notification " + std::to_string(notificationID) + " scheduled in " +
                       std::to_string(delay) + " s";
    if (!SessionBusAvailable()) line += "; no session bus, it waits for the next session";
    log.Info(line);
}

void DesktopNotificationHandler::CancelNotification(int notificationID) {
    if (!KnownId(notificationID)) return;
    std::optional<ScheduledNotification> cancelled;
    std::string error;
    if (!schedule.Update(
            [&](std::vector<ScheduledNotification>& entries) {
                cancelled = NotificationSchedule::Take(entries, notificationID);
            },
            &error)) {
        log.Error("Notification " + std::to_string(notificationID) + " not cancelled: " + error);
        return;
    }
    if (cancelled && cancelled->Shown()) CloseShown(cancelled->shownAs);
}

// Best effort: without a bus or a connection the reminder stays on screen, and nothing is logged.
void DesktopNotificationHandler::CloseShown(std::uint32_t shownAs) const {
    if (!SessionBusAvailable()) return;
    auto notifications = notifier::FreedesktopNotifications::Connect(settings.busAddress);
    if (notifications) notifications->Close(shownAs);
}

// A missing switch function counts as on. Failing to withdraw the mark or write the entry is
// logged and does not end the call. The autostart entry is written before the bus is looked for,
// so the next login starts the helper even when this session cannot.
void DesktopNotificationHandler::RequestNotificationPermission() {
    if (notificationsOn && !notificationsOn()) return;
    // Before the helper starts: one that finds the mark leaves at once.
    std::string withdrawn;
    if (!notifier::NotifierLifetime::WithdrawStop(settings.dataFolder, &withdrawn))
        log.Error("The reminders' helper may stop: " + withdrawn);
    // The desktop asks no permission: the player's switch is the answer.
    if (settings.autostartFile) {
        std::string error;
        if (!notifier::AutostartEntry(*settings.autostartFile).Write(HelperArguments(), &error))
            log.Error("The reminders will not start at login: " + error);
    }
    if (!SessionBusAvailable()) {
        log.Info("No session bus: the reminders are kept for the next session");
        return;
    }
    StartHelper();
}

// The two steps are independent: the stop is requested even when the entry could not be removed.
// The schedule itself is left as it is.
void DesktopNotificationHandler::RevokePermission() {
    std::string error;
    if (settings.autostartFile && !notifier::AutostartEntry(*settings.autostartFile).Remove(&error))
        log.Error(error);
    // A helper running now leaves within a second, whatever is left on the
    // schedule: the player wants no more reminders.
    if (!notifier::NotifierLifetime::RequestStop(settings.dataFolder, &error))
        log.Error("The reminders' helper keeps running: " + error);
}

void DesktopNotificationHandler::StartHelper() const {
    std::vector<std::string> words = HelperArguments();
    words.push_back("--background");
    if (settings.busAddress) {
        words.push_back("--bus");
        words.push_back(*settings.busAddress);
    }
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so every word must be added before this loop; a
    // growing vector could move them.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number and does not report through errno, and it takes the
    // path as given, without a search of PATH. The helper inherits the game's environment.
    const int failed =
        posix_spawn(&pid, settings.helper.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        log.Error("Cannot start " + settings.helper.string() + ": " + std::strerror(failed));
        return;
    }
    // The first process leaves as soon as the helper has detached (or found
    // one running already); only it is waited for.
    int status = 0;
    // A signal can interrupt the wait, which is then repeated. Without the wait the finished
    // process would remain as a zombie while the game runs.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace paigow::platform
