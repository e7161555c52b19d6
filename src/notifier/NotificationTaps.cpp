#include "notifier/NotificationTaps.h"

#include <algorithm>
#include <utility>

namespace paigow::notifier {

NotificationTaps::NotificationTaps(const std::filesystem::path& dataFolder)
    : clicked(dataFolder / ClickedFileName), handedOver(dataFolder / HandedOverFileName) {}

bool NotificationTaps::NoteClicked(const ScheduledNotification& tap, std::string* error) const {
    return clicked.Update(
        [&](std::vector<ScheduledNotification>& notes) { NotificationSchedule::Replace(notes, tap); },
        error);
}

std::optional<ScheduledNotification> NotificationTaps::TakeClicked(int id) const {
    return TakeFrom(clicked, id);
}

bool NotificationTaps::HandOver(const ScheduledNotification& tap, std::string* error) const {
    return handedOver.Update(
        [&](std::vector<ScheduledNotification>& taps) { NotificationSchedule::Replace(taps, tap); },
        error);
}

std::optional<ScheduledNotification> NotificationTaps::TakeHandedOver() const {
    return TakeFrom(handedOver, std::nullopt);
}

std::optional<ScheduledNotification> NotificationTaps::TakeFrom(const NotificationSchedule& file,
                                                                std::optional<int> id) {
    // The running game looks every second: a look at a file with nothing
    // for it takes no lock and writes nothing.
    const std::vector<ScheduledNotification> seen = file.Load();
    if (std::none_of(seen.begin(), seen.end(),
                     [&](const ScheduledNotification& tap) { return !id || tap.id == *id; }))
        return std::nullopt;
    std::optional<ScheduledNotification> taken;
    const bool written = file.Update([&](std::vector<ScheduledNotification>& taps) {
        if (id) {
            taken = NotificationSchedule::Take(taps, *id);
        } else if (!taps.empty()) {
            taken = NotificationSchedule::Take(taps, taps.front().id);
        }
    });
    // Left in a file that cannot be written, it would be taken again and
    // again: a tap that cannot be taken off is not taken.
    if (!written) return std::nullopt;
    return taken;
}

}  // namespace paigow::notifier
