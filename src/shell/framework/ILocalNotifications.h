#pragma once

namespace paigow::shell {

// The game's reminders, as the options screen switches them on and off.
// Reached as context.Find<shell::ILocalNotifications>(); with none, there are
// no reminders to schedule.
class ILocalNotifications {
public:
    // Notification identifiers: 0 the free bonus, 1 to 7 the reminder ladder,
    // 8 the full golden bucket.
    static constexpr int FreeBonusNotificationId = 0;
    static constexpr int BucketNotificationId = 8;

    virtual ~ILocalNotifications() = default;
    // Lays out the reminder ladder again from now.
    virtual void ScheduleNotifications() = 0;
};

}  // namespace paigow::shell
