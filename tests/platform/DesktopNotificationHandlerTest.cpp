/*
 * Checks how the handler keeps its schedule, its log lines and its autostart entry on a machine
 * without a session bus. The fixture hides the bus, then builds the handler on first use over a
 * scratch folder, a clock held at one moment, a capturing log and a flag for whether notifications
 * are wanted. The tests judge by what is left behind: the schedule loaded again, the captured
 * lines and the desktop file on disk.
 */
#include "platform/DesktopNotificationHandler.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/ManualDeviceClock.h"
#include "notifier/AutostartEntry.h"

namespace paigow::platform {
namespace desktop_notification_handler_test {

// The session bus of the machine the tests run on is hidden: the handler
// sees none, as on a console login.
class NoSessionBus {
public:
    NoSessionBus() {
        Save("DBUS_SESSION_BUS_ADDRESS", address);
        Save("XDG_RUNTIME_DIR", runtime);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Clearing the address alone is not enough, because bus libraries fall back to a socket
        // under the runtime directory; a path that does not exist closes that way too.
        setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime", 1);
    }
    ~NoSessionBus() {
        Restore("DBUS_SESSION_BUS_ADDRESS", address);
        Restore("XDG_RUNTIME_DIR", runtime);
    }

private:
    static void Save(const char* name, std::optional<std::string>& into) {
        // The value is copied because a later setenv may invalidate the pointer getenv returned. A
        // variable that was not set leaves the optional empty, and Restore then unsets it instead
        // of leaving it blank.
        if (const char* value = getenv(name)) into = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> address;
    std::optional<std::string> runtime;
};

class DesktopNotificationHandlerTest : public ::testing::Test {
protected:
    DesktopNotificationHandlerTest() {
        char pattern[] = "/tmp/paigow-desktop-notify-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
        folder = mkdtemp(pattern);
        clock.SetTime(engine::DateTime::FromUnixSeconds(1'700'000'000), engine::TimeSpan());
    }
    ~DesktopNotificationHandlerTest() override { std::filesystem::remove_all(folder); }

    DesktopNotificationHandler& Handler() {
        if (!handler) {
            DesktopNotificationHandler::Settings settings;
            settings.dataFolder = folder / "data";
            settings.autostartFile = folder / "config" / "autostart" / "paigow-notifier.desktop";
            // A helper that is not there: starting it fails and is logged.
            settings.helper = folder / "no-helper";
            settings.game = "/opt/Pai Gow/paigow";
            // Only the data folder is made here. The autostart folder is left out, so the
            // autostart test also needs the handler to create it.
            std::filesystem::create_directories(settings.dataFolder);
            // The flag is read anew at each call, so a test can flip it after the handler exists.
            handler = std::make_unique<DesktopNotificationHandler>(settings, clock, log,
                                                                   [this] { return wanted; });
        }
        return *handler;
    }
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (const auto& entry : Handler().Schedule().Load()) ids.push_back(entry.id);
        return ids;
    }

    // Members go in reverse order: the handler first, while the clock, log and flag it was given
    // still exist, and the environment is restored last.
    NoSessionBus noBus;
    std::filesystem::path folder;
    engine::ManualDeviceClock clock;
    std::shared_ptr<engine::CapturingLogSink> lines = std::make_shared<engine::CapturingLogSink>();
    engine::Log log{lines};
    bool wanted = true;
    std::unique_ptr<DesktopNotificationHandler> handler;
};

TEST_F(DesktopNotificationHandlerTest, CancellingOneIdentifierCancelsThatOneOnly) {
    for (int id = 0; id <= 8; ++id) Handler().ScheduleNotification("t", "x", id, 60 * id);
    Handler().CancelNotification(8);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    Handler().CancelNotification(3);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2, 4, 5, 6, 7}));
    // Again: nothing more goes.
    Handler().CancelNotification(3);
    EXPECT_EQ(Ids().size(), 7u);
}

TEST_F(DesktopNotificationHandlerTest, WithoutASessionBusTheScheduleIsLoggedAndKept) {
    struct Case {
        int id;
        long long delay;
        bool kept;
        std::int64_t fireAt;
    };
    // The rows share one handler, so each sees what the earlier ones left. The expected second is
    // the clock's plus the delay: 1'700'000'000 + 3600 = 1'700'003'600.
    const Case cases[] = {
        {1, 86400, true, 1'700'086'400},
        {1, 3600, true, 1'700'003'600},  // replaces the one before
        {0, -5, true, 1'700'000'000},    // due at once, not in the past
        {9, 10, false, 0},
        {-1, 10, false, 0},
    };
    for (const Case& c : cases) {
        Handler().ScheduleNotification("title", "text", c.id, c.delay);
        bool found = false;
        for (const auto& entry : Handler().Schedule().Load()) {
            if (entry.id != c.id) continue;
            found = true;
            EXPECT_EQ(entry.fireAt, c.fireAt) << c.id;
            EXPECT_EQ(entry.title, "title");
        }
        EXPECT_EQ(found, c.kept) << c.id;
    }
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(lines->Contains("Notification 1 scheduled in 3600 s; no session bus"));
    EXPECT_TRUE(lines->Contains("Notification 9 is none of the game's"));
}

TEST_F(DesktopNotificationHandlerTest, TheAutostartEntryExistsOnlyWhileNotificationsAreOn) {
    const notifier::AutostartEntry entry(folder / "config" / "autostart" /
                                         "paigow-notifier.desktop");
    wanted = false;
    Handler().RequestNotificationPermission();
    EXPECT_FALSE(entry.Exists());
    wanted = true;
    Handler().RequestNotificationPermission();
    ASSERT_TRUE(entry.Exists());
    std::ifstream file(entry.File());
    std::stringstream contents;
    contents << file.rdbuf();
    // The game's path holds a space, so without the quotes it would be split into two arguments.
    EXPECT_NE(contents.str().find("\"--game\" \"/opt/Pai Gow/paigow\""), std::string::npos);
    EXPECT_TRUE(lines->Contains("No session bus: the reminders are kept for the next session"));
    // The flag is still true here, so revoking has to remove the entry by itself.
    Handler().RevokePermission();
    EXPECT_FALSE(entry.Exists());
}

}  // namespace desktop_notification_handler_test
}  // namespace paigow::platform
