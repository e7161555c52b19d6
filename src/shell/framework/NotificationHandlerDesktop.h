#pragma once

#include "shell/framework/INotificationHandler.h"

namespace paigow::engine {
class Log;
}

namespace paigow::shell {

// The desktop's handler when no platform layer gives it a real one (a
// headless run): it writes to the log what it would have shown. The desktop
// game replaces it with platform::DesktopNotificationHandler.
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
