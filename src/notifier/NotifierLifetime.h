#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "notifier/NotificationSchedule.h"

namespace paigow::notifier {

// Whether the delivery helper still has work: not once the player has
// switched notifications off. The game says so with a mark in the data
// folder (kept while they are off), and a helper that finds its autostart
// entry gone and nothing on the schedule has nothing left to do either.
class NotifierLifetime {
public:
    static constexpr std::string_view StopFileName = "notifier.stop";

    // autostartFile: where the entry that starts the helper at login lives;
    // none when there is no home to keep one in (only the mark counts then).
    NotifierLifetime(std::filesystem::path dataFolder,
                     std::optional<std::filesystem::path> autostartFile);

    // By the game: notifications are off, any helper of the folder leaves.
    static bool RequestStop(const std::filesystem::path& dataFolder, std::string* error = nullptr);
    // By the game: they are on again, a helper started now stays.
    static bool WithdrawStop(const std::filesystem::path& dataFolder, std::string* error = nullptr);

    // Why the helper should leave now; none while it has work.
    std::optional<std::string> ReasonToLeave(const NotificationSchedule& schedule) const;

private:
    std::filesystem::path stopFile;
    std::optional<std::filesystem::path> autostart;
};

}  // namespace paigow::notifier
