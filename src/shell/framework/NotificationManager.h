#pragma once

#include <memory>
#include <string>

#include "shell/framework/HandlerMap.h"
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
    // Gives a platform its handler factory, before Init: the Android handler
    // is made above this layer.
    void SetHandlerCreator(std::string platform, HandlerCreator<INotificationHandler> creator);
    // The platform's handler, chosen at first need.
    INotificationHandler& Handler();

    void ScheduleNotification(const std::string& title, const std::string& text, int notificationID,
                              long long delayInSeconds);
    void CancelNotification(int notificationID);
    void RequestNotificationPermission();
    void RevokePermission();

private:
    engine::Context& context;
    HandlerMap<INotificationHandler> handler;
    std::unique_ptr<INotificationHandler> notificationHandler;
};

}  // namespace paigow::shell
