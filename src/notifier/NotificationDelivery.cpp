/*
 * Brings reminders from the schedule file to the screen and reacts to what the player does with
 * them. Run repeats one round: check the lifetime, let Process pass clicks and closes to
 * ActionInvoked and Closed, show what is due, then sleep in poll. DeliverDue loads the schedule
 * afresh and changes go through Write, so the file, not this object, holds which reminders wait
 * and which are on screen. The service's number in shownAs links a signal to its entry.
 */
#include "notifier/NotificationDelivery.h"

#include <poll.h>

#include <algorithm>
#include <utility>

#include "notifier/FreedesktopNotifications.h"
#include "notifier/GameLauncher.h"
#include "notifier/NotificationSchedule.h"
#include "notifier/NotificationTaps.h"
#include "notifier/NotifierLifetime.h"

namespace paigow::notifier {

namespace {

constexpr int FirstLadderId = 1;
constexpr int LastLadderId = 7;
// The schedule is read again at least this often: the game changes it.
constexpr std::int64_t LongestWaitMilliseconds = 1000;

bool OnLadder(int id) {
    return id >= FirstLadderId && id <= LastLadderId;
}

// The due moment itself counts: fireAt 100 is due at now 100.
bool Waiting(const ScheduledNotification& entry, std::int64_t now) {
    return !entry.Shown() && entry.fireAt <= now;
}

}  // namespace

// Two passes, as the latest ladder step is known only after the first. With ids 2, 3 and 9 at
// fireAt 100, 200 and 150 and now 250, the first pass shows 9 and finds 3 the latest step; the
// second shows 3 and drops 2. Entries not yet due land in neither list.
NotificationDelivery::Due NotificationDelivery::Choose(
    const std::vector<ScheduledNotification>& entries, std::int64_t now) {
    Due due;
    const ScheduledNotification* latestStep = nullptr;
    for (const ScheduledNotification& entry : entries) {
        if (!Waiting(entry, now)) continue;
        if (!OnLadder(entry.id)) {
            due.show.push_back(entry);
            continue;
        }
        // Strictly later, so of two steps due at the same moment the first in the list is shown
        // and the other dropped.
        if (latestStep == nullptr || entry.fireAt > latestStep->fireAt) latestStep = &entry;
    }
    for (const ScheduledNotification& entry : entries) {
        if (!Waiting(entry, now) || !OnLadder(entry.id)) continue;
        (&entry == latestStep ? due.show : due.drop).push_back(entry);
    }
    return due;
}

NotificationDelivery::NotificationDelivery(const NotificationSchedule& kept,
                                           const NotificationTaps& tapNotes,
                                           FreedesktopNotifications& service,
                                           GameLauncher& game, Clock clock, Logger logger)
    : schedule(kept),
      taps(tapNotes),
      notifications(service),
      launcher(game),
      now(std::move(clock)),
      log(std::move(logger)) {}

// When the lock file cannot be opened, change does not run at all. What a caller captures must
// therefore start out as "nothing done", as kept and clicked do.
void NotificationDelivery::Write(
    const std::function<void(std::vector<ScheduledNotification>&)>& change) {
    std::string error;
    if (!schedule.Update(change, &error)) log("The schedule was not kept: " + error);
}

std::optional<std::int64_t> NotificationDelivery::DeliverDue() {
    const std::int64_t moment = now();
    const std::vector<ScheduledNotification> entries = schedule.Load();
    std::optional<std::int64_t> next;
    for (const ScheduledNotification& entry : entries) {
        // Overdue entries are left out of next; after a failed show it is Run's limit on the wait
        // that brings them up again.
        if (!entry.Shown() && entry.fireAt > moment)
            next = std::min(next.value_or(entry.fireAt), entry.fireAt);
    }
    // After a failure at 1000, rounds before 1030 neither show nor drop anything.
    if (moment < retryAt) return next;
    const Due due = Choose(entries, moment);
    if (due.show.empty() && due.drop.empty()) return next;
    // Only what the game has not changed in the meantime is touched.
    const auto same = [](const ScheduledNotification& a, const ScheduledNotification& b) {
        return a.id == b.id && a.fireAt == b.fireAt && !a.Shown() && !b.Shown();
    };
    // Earlier steps are dropped before the latest is shown, so they do not return if that show
    // fails.
    if (!due.drop.empty()) {
        Write([&](std::vector<ScheduledNotification>& current) {
            std::erase_if(current, [&](const ScheduledNotification& entry) {
                return std::any_of(due.drop.begin(), due.drop.end(),
                                   [&](const auto& dropped) { return same(entry, dropped); });
            });
        });
    }
    for (const ScheduledNotification& entry : due.show) {
        // Asked outside the lock: a slow service must not hold up the game.
        std::string error;
        const std::optional<std::uint32_t> shownAs =
            notifications.Notify(entry.title, entry.text, &error);
        if (!shownAs) {
            log("Notification " + std::to_string(entry.id) + " not shown: " + error);
            // The remaining entries stay unmarked and wait too: with a silent service, each
            // further call would block for its full time limit.
            retryAt = moment + RetrySeconds;
            break;
        }
        log("Notification " + std::to_string(entry.id) + " shown");
        bool kept = false;
        Write([&](std::vector<ScheduledNotification>& current) {
            for (ScheduledNotification& waiting : current) {
                if (!same(waiting, entry)) continue;
                waiting.shownAs = *shownAs;
                kept = true;
            }
        });
        // Cancelled or replaced by the game while it was being shown.
        if (!kept) notifications.Close(*shownAs);
    }
    return next;
}

void NotificationDelivery::ActionInvoked(std::uint32_t shownAs, const std::string& action) {
    if (action != FreedesktopNotifications::DefaultAction) return;
    std::optional<ScheduledNotification> clicked;
    // The entry leaves the schedule before Close is called, so the closed signal that follows
    // finds nothing to erase, and a second click on it opens no second game.
    Write([&](std::vector<ScheduledNotification>& current) {
        const auto found = std::find_if(current.begin(), current.end(),
                                        [&](const auto& e) { return e.shownAs == shownAs; });
        if (found == current.end()) return;
        clicked = *found;
        current.erase(found);
    });
    // Another program's notification: the service tells everybody.
    if (!clicked) return;
    // Taken off the screen by the tap, as a phone does.
    notifications.Close(shownAs);
    // The game reports the tap with the reminder's title and text, which
    // are no longer on the schedule.
    std::string error;
    // Noted before the launch, so that the note is there when the game starts. A failed note does
    // not keep the game from opening.
    if (!taps.NoteClicked(*clicked, &error))
        log("Notification " + std::to_string(clicked->id) + " clicked, its texts lost: " + error);
    if (launcher.Launch(clicked->id, &error)) {
        log("Notification " + std::to_string(clicked->id) + " clicked: the game opens");
    } else {
        taps.TakeClicked(clicked->id);
        log("Notification " + std::to_string(clicked->id) + " clicked, but " + error);
    }
}

// A number that is not on the schedule, such as another program's, erases nothing, and Update then
// leaves an existing file alone.
void NotificationDelivery::Closed(std::uint32_t shownAs) {
    Write([&](std::vector<ScheduledNotification>& current) {
        std::erase_if(current, [&](const auto& e) { return e.shownAs == shownAs; });
    });
}

int NotificationDelivery::Run(const std::atomic<bool>& stop, const NotifierLifetime* lifetime) {
    // Both handlers are set before Listen, so no signal finds them empty. They hold this object
    // and stay set after Run, so the service must not be processed once this object is gone.
    notifications.OnActionInvoked = [this](std::uint32_t shownAs, const std::string& action) {
        ActionInvoked(shownAs, action);
    };
    notifications.OnClosed = [this](std::uint32_t shownAs) { Closed(shownAs); };
    std::string error;
    if (!notifications.Listen(&error)) {
        log(error);
        return 1;
    }
    while (!stop) {
        // Asked before DeliverDue, so the round that leaves shows nothing more.
        if (lifetime) {
            if (const std::optional<std::string> reason = lifetime->ReasonToLeave(schedule)) {
                log("Leaving: " + *reason);
                return 0;
            }
        }
        if (!notifications.Process()) {
            log("The session bus is gone");
            return 1;
        }
        const std::optional<std::int64_t> next = DeliverDue();
        launcher.Reap();
        std::int64_t wait = LongestWaitMilliseconds;
        // Seconds to milliseconds, within 0 and the limit: 3 seconds ahead gives 3000, cut to
        // 1000. The difference can be negative when showing took long, and then the next round
        // starts at once.
        if (next) wait = std::clamp<std::int64_t>((*next - now()) * 1000, 0, wait);
        pollfd bus{notifications.Fd(), notifications.Events(), 0};
        // The result does not matter: a message, a timeout or an interrupting signal each lead
        // back to the check of stop.
        poll(&bus, 1, static_cast<int>(wait));
    }
    return 0;
}

}  // namespace paigow::notifier
