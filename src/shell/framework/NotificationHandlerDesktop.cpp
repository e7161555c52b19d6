/*
 * Turns each notification request into one info line in the log it was given. It holds that log by
 * reference, so the log must outlive the handler.
 */
#include "shell/framework/NotificationHandlerDesktop.h"

#include <string>

#include "engine/Log.h"

namespace paigow::shell {

// Nothing is stored or timed here, so cancelling an identifier that was never scheduled logs the
// same line as any other cancel.
void NotificationHandlerDesktop::ScheduleNotification(const std::string& title,
                                                      const std::string& text, int notificationID,
                                                      long long delayInSeconds) {
    log.Info("Would schedule notification " + std::to_string(notificationID) + " in " +
             std::to_string(delayInSeconds) + " s: " + title + " / " + text);
}

void NotificationHandlerDesktop::CancelNotification(int notificationID) {
    log.Info("Would cancel notification " + std::to_string(notificationID));
}

void NotificationHandlerDesktop::RequestNotificationPermission() {
    log.Info("Would ask for the permission to notify");
}

void NotificationHandlerDesktop::RevokePermission() {
    log.Info("Would give up the permission to notify");
}

}  // namespace paigow::shell
