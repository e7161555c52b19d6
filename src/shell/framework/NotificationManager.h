#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/framework/HandlerMap.h"
#include "shell/framework/INotificationHandler.h"
#include "shell/framework/OpenedNotification.h"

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

    // The platform tells which notification's tap opened the game; the
    // trackers take it, once, so a tap is counted once however often the
    // game regains focus afterwards.
    void SetOpenedNotification(OpenedNotification opened);
    // The reported tap, else one the handed-over source gives now.
    std::optional<OpenedNotification> TakeOpenedNotification();

    // Taps that reach the game while it runs (on the desktop: a second start
    // of the game, opened by a click, hands its tap to the running one).
    // Asked, when no reported tap waits, for one tap at a time; each tap it
    // gives is its last report of that tap.
    using HandedOverTaps = std::function<std::optional<OpenedNotification>()>;
    void SetHandedOverTaps(HandedOverTaps source);

private:
    engine::Context& context;
    HandlerMap<INotificationHandler> handler;
    std::unique_ptr<INotificationHandler> notificationHandler;
    std::optional<OpenedNotification> openedNotification;
    HandedOverTaps handedOverTaps;
};

}  // namespace paigow::shell
