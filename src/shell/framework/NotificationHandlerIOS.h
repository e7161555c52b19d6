#pragma once

#include "shell/framework/INotificationHandler.h"

namespace paigow::shell {

// iOS (and the editor): the game sends no local notifications there, so every
// call is accepted and does nothing.
class NotificationHandlerIOS final : public INotificationHandler {
public:
    void ScheduleNotification(const std::string&, const std::string&, int, long long) override {}
    void CancelNotification(int) override {}
    void RequestNotificationPermission() override {}
    void RevokePermission() override {}
};

}  // namespace paigow::shell
