/*
 * Checks which notification handler NotificationManager uses on each platform and that calls reach
 * it unchanged. A recording handler stands in where a test needs to see the calls: it is installed
 * either through a creator registered for a platform or directly as a finished handler. The
 * remaining tests read the captured log, both for a platform that has no handler and for the
 * desktop, whose handler only writes down what it would do.
 */
#include "shell/framework/NotificationManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "shell/framework/NotificationHandlerDesktop.h"
#include "shell/framework/NotificationHandlerIOS.h"
#include "shell/framework/PlatformTestContext.h"

namespace paigow::shell {
namespace notification_manager_test {

using framework_testing::PlatformTestContext;

// Writes down every call, in order.
class RecordingNotificationHandler final : public INotificationHandler {
public:
    // The list belongs to the test and is held by reference, because the manager takes ownership
    // of the recorder itself. It must still exist whenever the handler is called.
    explicit RecordingNotificationHandler(std::vector<std::string>& calls) : record(calls) {}
    void ScheduleNotification(const std::string& title, const std::string& text, int notificationID,
                              long long delayInSeconds) override {
        record.push_back("schedule " + std::to_string(notificationID) + " " + title + "|" + text +
                         " " + std::to_string(delayInSeconds));
    }
    void CancelNotification(int notificationID) override {
        record.push_back("cancel " + std::to_string(notificationID));
    }
    void RequestNotificationPermission() override { record.push_back("request"); }
    void RevokePermission() override { record.push_back("revoke"); }

private:
    std::vector<std::string>& record;
};

// Nothing is recorded or built until the creator runs. Every handler it makes writes to the same
// list.
HandlerCreator<INotificationHandler> RecorderCreator(std::vector<std::string>& calls) {
    return HandlerCreator<INotificationHandler>(
        [&calls] { return std::make_unique<RecordingNotificationHandler>(calls); });
}

// A type_index can be stored and compared by value, which a bare type_info cannot, so a row can
// name the handler class it expects.
struct HandlerCase {
    const char* platform;
    std::type_index handler;
};

class NotificationHandlerChoice : public ::testing::TestWithParam<HandlerCase> {};

// Android's handler is given by the layer above; the others are the
// framework's own.
TEST_P(NotificationHandlerChoice, TakesThePlatformsHandler) {
    PlatformTestContext run(GetParam().platform);
    std::vector<std::string> calls;
    auto& notifications = run.context.Service<NotificationManager>();
    // Both creators are registered in every case, not just on their own platforms. The iOS, Editor
    // and Desktop rows thereby also show that a creator meant for another platform is not picked.
    notifications.SetHandlerCreator(std::string(CurrentPlatform::ANDROID), RecorderCreator(calls));
    notifications.SetHandlerCreator(std::string(CurrentPlatform::FIREOS), RecorderCreator(calls));
    notifications.Init();
    // typeid on a reference to a class with virtual methods gives the type of the actual object,
    // so this tells the handlers apart behind their interface.
    INotificationHandler& chosen = notifications.Handler();
    EXPECT_EQ(std::type_index(typeid(chosen)), GetParam().handler);
    EXPECT_TRUE(run.logLines->Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, NotificationHandlerChoice,
    ::testing::Values(HandlerCase{"iOS", typeid(NotificationHandlerIOS)},
                      HandlerCase{"Editor", typeid(NotificationHandlerIOS)},
                      HandlerCase{"Android", typeid(RecordingNotificationHandler)},
                      HandlerCase{"FireOS", typeid(RecordingNotificationHandler)},
                      HandlerCase{"Desktop", typeid(NotificationHandlerDesktop)}),
    [](const auto& testCase) { return std::string(testCase.param.platform); });

TEST(NotificationManagerCalls, EachGoesToTheHandlerWithItsArguments) {
    PlatformTestContext run(CurrentPlatform::DESKTOP);
    std::vector<std::string> calls;
    auto& notifications = run.context.Service<NotificationManager>();
    // On the desktop Init would otherwise choose the desktop handler, and the list would stay
    // empty.
    notifications.SetHandler(std::make_unique<RecordingNotificationHandler>(calls));
    // Start-up's Init keeps a handler given before it.
    notifications.Init();

    notifications.ScheduleNotification("Pai Gow", "Claim your FREE Chip Bonus!", 0, 7200);
    notifications.CancelNotification(8);
    notifications.RequestNotificationPermission();
    notifications.RevokePermission();

    EXPECT_EQ(calls,
              (std::vector<std::string>{"schedule 0 Pai Gow|Claim your FREE Chip Bonus! 7200",
                                        "cancel 8", "request", "revoke"}));
    // The desktop handler logs what it is asked to schedule, so an empty log shows that it got
    // none of these calls.
    EXPECT_TRUE(run.logLines->Lines().empty());
}

TEST(NotificationManagerCalls, ThePlatformWithoutAHandlerSaysSoAndDropsTheCalls) {
    // No creator is registered for Android here, so the manager has nothing to choose.
    PlatformTestContext run(CurrentPlatform::ANDROID);
    auto& notifications = run.context.Service<NotificationManager>();
    notifications.ScheduleNotification("Pai Gow", "Come back", 1, 86400);
    notifications.CancelNotification(1);
    // Two calls leave a single line: the missing handler is reported once, not for each dropped
    // call.
    ASSERT_EQ(run.logLines->Lines().size(), 1u);
    EXPECT_EQ(run.logLines->Lines()[0].text, "No notification handler for platform Android");
}

TEST(NotificationsOnTheDesktop, AreWrittenToTheLog) {
    PlatformTestContext run(CurrentPlatform::DESKTOP);
    auto& notifications = run.context.Service<NotificationManager>();
    // Init is not called in this test; the handler is there for the first call all the same.
    notifications.ScheduleNotification("Pai Gow", "Claim your Chips now!", 0, 3600);
    notifications.CancelNotification(0);
    EXPECT_TRUE(run.logLines->Contains(
        "Would schedule notification 0 in 3600 s: Pai Gow / Claim your Chips now!"));
    EXPECT_TRUE(run.logLines->Contains("Would cancel notification 0"));
}

}  // namespace notification_manager_test
}  // namespace paigow::shell
