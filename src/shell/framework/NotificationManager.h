#pragma once

#include <memory>
#include <string>

#include "shell/framework/INotificationHandler.h"

namespace paigow::engine {
class Context;
}

namespace paigow::shell {

// The framework's front for local notifications: every call goes to the
// handler of the platform the game runs on. Reached as
// context.Service<shell::NotificationManager>().
class NotificationManager {
public:
    explicit NotificationManager(engine::Context& context);
    ~NotificationManager();

    // Chooses the handler for CurrentPlatform's platform (once; later calls
    // keep it).
    void Init();
    // Replaces the platform's handler (a desktop notification service, a
    // test's recorder).
    void SetHandler(std::unique_ptr<INotificationHandler> handler);

    void ScheduleNotification(const std::string& title, const std::string& text, int notificationID,
                              long long delayInSeconds);
    void CancelNotification(int notificationID);
    void RequestNotificationPermission();
    void RevokePermission();

private:
    INotificationHandler& Handler();

    engine::Context& context;
    std::unique_ptr<INotificationHandler> notificationHandler;
};

}  // namespace paigow::shell
