#pragma once

#include "shell/framework/INotificationHandler.h"

namespace paigow::engine {
class Log;
}

namespace paigow::shell {

// Until the desktop has a notification service of its own, the desktop
// writes to the log what it would have shown.
class NotificationHandlerDesktop final : public INotificationHandler {
public:
    explicit NotificationHandlerDesktop(const engine::Log& gameLog) : log(gameLog) {}

    void ScheduleNotification(const std::string& title, const std::string& text, int notificationID,
                              long long delayInSeconds) override;
    void CancelNotification(int notificationID) override;
    void RequestNotificationPermission() override;
    void RevokePermission() override;

private:
    const engine::Log& log;
};

}  // namespace paigow::shell
