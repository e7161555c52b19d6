#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notifier/ScheduledNotification.h"

namespace paigow::notifier {

// The game's reminders, kept in a file of the data folder that the game
// writes and the delivery helper reads and marks, each of them under a lock
// so that neither loses the other's change. The file is replaced whole (a
// reader never sees half of it) and only its owner may read it: the texts
// say when the player last played.
class NotificationSchedule {
public:
    static constexpr std::string_view FileName = "notifications.txt";
    // The first line; a file that does not begin with it is not ours.
    static constexpr std::string_view Header = "paigow-notifications 1";
    // The game's identifiers, the only ones kept.
    static constexpr int FirstId = 0;
    static constexpr int LastId = 8;

    explicit NotificationSchedule(std::filesystem::path file);

    const std::filesystem::path& File() const { return file; }

    // What the file holds, sorted by identifier; empty when there is none. A
    // damaged line is left out, the others are kept.
    std::vector<ScheduledNotification> Load() const;
    // Reads, lets change run on the entries and writes them back, all under
    // the lock. Returns false (and keeps the file as it was) when the file
    // could not be written; the complaint is in error.
    bool Update(const std::function<void(std::vector<ScheduledNotification>&)>& change,
                std::string* error = nullptr) const;

    // Puts the entry in the place of the one with its identifier.
    static void Replace(std::vector<ScheduledNotification>& entries, ScheduledNotification entry);
    // Takes out the entry with this identifier; what it was, if there was one.
    static std::optional<ScheduledNotification> Take(std::vector<ScheduledNotification>& entries,
                                                     int id);

    static std::string Format(const std::vector<ScheduledNotification>& entries);
    static std::vector<ScheduledNotification> Parse(std::string_view text);

private:
    std::filesystem::path LockFile() const;

    std::filesystem::path file;
};

}  // namespace paigow::notifier
