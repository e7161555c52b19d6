#pragma once

#include <cstdint>
#include <string>

namespace paigow::notifier {

// One of the game's reminders as the schedule file keeps it between the game
// and the delivery helper.
struct ScheduledNotification {
    // The game's identifier: 0 the free bonus, 1 to 7 the reminder ladder,
    // 8 the full golden bucket.
    int id = 0;
    // When it is due, in seconds since 1970 (UTC), so that a change of time
    // zone between scheduling and delivery moves nothing.
    std::int64_t fireAt = 0;
    // The notification service's own number once it is on screen; 0 while it
    // waits.
    std::uint32_t shownAs = 0;
    std::string title;
    std::string text;

    bool Shown() const { return shownAs != 0; }
    bool operator==(const ScheduledNotification&) const = default;
};

}  // namespace paigow::notifier
