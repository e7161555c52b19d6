#pragma once

#include <string>

namespace paigow::shell {

// One platform's way of showing the game's local notifications.
class INotificationHandler {
public:
    virtual ~INotificationHandler() = default;
    virtual void ScheduleNotification(const std::string& title, const std::string& text,
                                      int notificationID, long long delayInSeconds) = 0;
    virtual void CancelNotification(int notificationID) = 0;
    virtual void RequestNotificationPermission() = 0;
    virtual void RevokePermission() = 0;
};

}  // namespace paigow::shell
