#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "notifier/NotificationSchedule.h"
#include "notifier/ScheduledNotification.h"

namespace paigow::notifier {

// Taps on the game's reminders on their way into a game, in the data folder.
// The helper notes the clicked reminder (its title and text; it has left the
// schedule by then) before it opens the game, and the game that opens takes
// the note of its identifier. A game that finds another already running on
// its data folder hands its tap to that one, which takes it within a second.
// Each kind is a file of its own in the schedule's format and under its
// lock, so a tap is neither lost nor taken twice.
class NotificationTaps {
public:
    static constexpr std::string_view ClickedFileName = "notification-clicked.txt";
    static constexpr std::string_view HandedOverFileName = "notification-handed-over.txt";

    explicit NotificationTaps(const std::filesystem::path& dataFolder);

    // By the helper, before it opens the game for this tap.
    bool NoteClicked(const ScheduledNotification& tap, std::string* error = nullptr) const;
    // The note of a click on this identifier, taken off the file.
    std::optional<ScheduledNotification> TakeClicked(int id) const;

    // By a game that leaves because another one runs on the folder.
    bool HandOver(const ScheduledNotification& tap, std::string* error = nullptr) const;
    // By the running game: one tap handed over to it, taken off the file.
    std::optional<ScheduledNotification> TakeHandedOver() const;

private:
    static std::optional<ScheduledNotification> TakeFrom(const NotificationSchedule& file,
                                                         std::optional<int> id);

    NotificationSchedule clicked;
    NotificationSchedule handedOver;
};

}  // namespace paigow::notifier
