// paigow-notifier: shows the game's reminders while the game is closed.
// Started at login by the autostart entry the game writes while the player
// wants notifications, and by the game itself when they are switched on.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "notifier/AutostartEntry.h"
#include "notifier/FreedesktopNotifications.h"
#include "notifier/GameLauncher.h"
#include "notifier/NotificationDelivery.h"
#include "notifier/NotificationSchedule.h"
#include "notifier/NotificationTaps.h"
#include "notifier/NotifierLifetime.h"

namespace {

std::atomic<bool> stopRequested{false};

void RequestStop(int) {
    stopRequested = true;
}

void Say(const std::string& line) {
    std::fprintf(stderr, "paigow-notifier: %s\n", line.c_str());
}

struct Options {
    std::filesystem::path dataDir;
    std::filesystem::path game;
    std::optional<std::string> bus;
    bool background = false;
};

constexpr const char* Usage =
    "Usage: paigow-notifier --data-dir DIR --game PROGRAM [--bus ADDRESS] [--background]\n"
    "Shows the reminders the game keeps in DIR when they are due; a click opens\n"
    "PROGRAM with the reminder's identifier. ADDRESS: a D-Bus address instead of\n"
    "the session bus. --background: detach once the helper runs.\n"
    "It leaves when the game has switched notifications off, or when its\n"
    "autostart entry is gone and nothing is left on the schedule.\n";

std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--background") {
            options.background = true;
        } else if (argument == "--data-dir" && hasValue) {
            options.dataDir = argv[++i];
        } else if (argument == "--game" && hasValue) {
            options.game = argv[++i];
        } else if (argument == "--bus" && hasValue) {
            options.bus = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    if (options.dataDir.empty() || options.game.empty()) return std::nullopt;
    return options;
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::error_code made;
    std::filesystem::create_directories(options->dataDir, made);
    // One helper per data folder: the lock is held for as long as it runs.
    const std::filesystem::path lockFile = options->dataDir / "notifier.lock";
    const int lock = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) {
        Say("cannot open " + lockFile.string());
        return 1;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) return 0;

    if (options->background) {
        // The starter waits only for this first process, which leaves at once.
        const pid_t child = fork();
        if (child < 0) {
            Say("cannot detach");
            return 1;
        }
        if (child > 0) _exit(0);
        setsid();
    }
    // A bus connection does not survive a fork: it is made after.
    std::string error;
    auto notifications = paigow::notifier::FreedesktopNotifications::Connect(options->bus, &error);
    if (!notifications) {
        Say(error + "; the reminders wait for the next session");
        return 1;
    }
    struct sigaction stop {};
    stop.sa_handler = RequestStop;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);

    const paigow::notifier::NotificationSchedule schedule(
        options->dataDir / paigow::notifier::NotificationSchedule::FileName);
    const paigow::notifier::NotificationTaps taps(options->dataDir);
    paigow::notifier::GameLauncher launcher(options->game, options->dataDir);
    paigow::notifier::NotificationDelivery delivery(schedule, taps, *notifications, launcher,
                                                     UnixNow, Say);
    // The entry the game writes where this login looks for it, as here.
    const paigow::notifier::NotifierLifetime lifetime(
        options->dataDir, paigow::notifier::AutostartEntry::DefaultFile());
    return delivery.Run(stopRequested, &lifetime);
}
