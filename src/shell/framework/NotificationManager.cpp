/*
 * Forwards notification calls to one handler, picked from a map of factories by the current
 * platform's name. Each forwarding call goes through Handler(), which runs Init first, so callers
 * need no explicit Init. Separately, it holds at most one opened notification until somebody takes
 * it.
 */
#include "shell/framework/NotificationManager.h"

#include <utility>

#include "engine/Context.h"
#include "engine/Log.h"
#include "shell/framework/CurrentPlatform.h"
#include "shell/framework/NotificationHandlerDesktop.h"
#include "shell/framework/NotificationHandlerIOS.h"

namespace paigow::shell {

// Only factories are stored here; no handler is made until Init. The desktop factory captures
// this, which stays valid because the manager can be neither copied nor moved.
NotificationManager::NotificationManager(engine::Context& appContext) : context(appContext) {
    const auto ios = HandlerCreator<INotificationHandler>::Of<NotificationHandlerIOS>();
    handler = {
        {std::string(CurrentPlatform::IOS), ios},
        {std::string(CurrentPlatform::EDITOR), ios},
        {std::string(CurrentPlatform::DESKTOP), HandlerCreator<INotificationHandler>([this] {
             return std::make_unique<NotificationHandlerDesktop>(context.GetLog());
         })},
    };
}

NotificationManager::~NotificationManager() = default;

void NotificationManager::Init() {
    // A handler already in place, chosen earlier or given through SetHandler, is kept.
    if (notificationHandler) return;
    const auto& current = context.Service<CurrentPlatform>();
    notificationHandler = handler.Create(current);
    if (!notificationHandler) {
        context.GetLog().Error("No notification handler for platform " + current.platform());
        // The do-nothing handler stands in after the error, so Handler() always has something to
        // dereference.
        notificationHandler = std::make_unique<NotificationHandlerIOS>();
    }
}

// Passing null drops the current handler, and the next call through Handler() chooses one from the
// map again.
void NotificationManager::SetHandler(std::unique_ptr<INotificationHandler> replacement) {
    notificationHandler = std::move(replacement);
}

// Changes only the map: a handler that Init has already made stays in use.
void NotificationManager::SetHandlerCreator(std::string platform,
                                            HandlerCreator<INotificationHandler> creator) {
    handler.Set(std::move(platform), std::move(creator));
}

INotificationHandler& NotificationManager::Handler() {
    Init();
    return *notificationHandler;
}

void NotificationManager::ScheduleNotification(const std::string& title, const std::string& text,
                                               int notificationID, long long delayInSeconds) {
    Handler().ScheduleNotification(title, text, notificationID, delayInSeconds);
}

void NotificationManager::CancelNotification(int notificationID) {
    Handler().CancelNotification(notificationID);
}

void NotificationManager::RequestNotificationPermission() {
    Handler().RequestNotificationPermission();
}

void NotificationManager::RevokePermission() {
    Handler().RevokePermission();
}

void NotificationManager::SetOpenedNotification(OpenedNotification opened) {
    openedNotification = std::move(opened);
}

// A stored tap goes first and the source is not asked in that call. With neither, the result is
// empty.
std::optional<OpenedNotification> NotificationManager::TakeOpenedNotification() {
    if (!openedNotification && handedOverTaps) {
        if (std::optional<OpenedNotification> handed = handedOverTaps())
            SetOpenedNotification(std::move(*handed));
    }
    // Moving from an optional leaves it engaged, so exchange resets it to nullopt; otherwise the
    // same tap would be taken again.
    return std::exchange(openedNotification, std::nullopt);
}

void NotificationManager::SetHandedOverTaps(HandedOverTaps source) {
    handedOverTaps = std::move(source);
}

}  // namespace paigow::shell
