#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/AnalyticsSink.h"
#include "economy/FirebaseEventCreator.h"
#include "economy/FirebaseInitializer.h"
#include "economy/notifications/LocalNotifications.h"
#include "economy/notifications/NotificationTracker.h"
#include "engine/AppLifecycleEvents.h"
#include "engine/HeadlessDriver.h"
#include "notifier/NotificationSchedule.h"
#include "notifier/NotificationTaps.h"
#include "platform/DesktopNotificationHandler.h"
#include "platform/RecordingAnalyticsSink.h"

namespace paigow::platform {
namespace notification_hand_over_test {

constexpr const char* Title = "\xE2\xAD\x90Pai Gow Poker\xE2\xAD\x90";
constexpr const char* Text = "Your FREE GIFT is ready! Get it before it expires!";

// The running game on a data folder, with the desktop's notifications and
// the run's tracker; a later start of the game on the same folder is played
// by the calls it makes before it leaves.
class NotificationHandOverTest : public ::testing::Test {
protected:
    NotificationHandOverTest() {
        char pattern[] = "/tmp/paigow-hand-over-XXXXXX";
        folder = mkdtemp(pattern);
        // The handler would write the player's own autostart entry.
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        auto recording = std::make_unique<RecordingAnalyticsSink>();
        analytics = recording.get();
        Context().Provide<economy::AnalyticsSink>(std::move(recording));
        economy::FirebaseInitializer::StartService(Context());
        analytics->Answer(economy::AnalyticsSink::DependencyStatus::Available);
    }
    ~NotificationHandOverTest() override {
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(folder);
    }

    // No session bus, as on a console login: no helper is started.
    class NoSessionBus {
    public:
        NoSessionBus() {
            for (Kept& kept : variables) {
                if (const char* value = getenv(kept.name)) kept.value = value;
            }
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime", 1);
        }
        ~NoSessionBus() {
            for (const Kept& kept : variables) {
                if (kept.value) {
                    setenv(kept.name, kept.value->c_str(), 1);
                } else {
                    unsetenv(kept.name);
                }
            }
        }

    private:
        struct Kept {
            const char* name;
            std::optional<std::string> value;
        };
        Kept variables[2] = {{"DBUS_SESSION_BUS_ADDRESS", {}}, {"XDG_RUNTIME_DIR", {}}};
    };
    engine::Context& Context() { return driver.GetContext(); }

    void StartGame(std::optional<int> openedBy) {
        DesktopNotificationHandler::Install(Context(), folder, openedBy);
        economy::LocalNotifications::Install(Context());
        economy::NotificationTracker::Install(driver.Scenes());
        driver.Step(2);
    }
    void RegainFocus() {
        auto& events = Context().Service<engine::AppLifecycleEvents>();
        events.RaiseFocus(false);
        events.RaiseFocus(true);
        driver.Step();
    }
    // What the helper notes of a click before it opens the game.
    void Click(int id) {
        notifier::ScheduledNotification tap;
        tap.id = id;
        tap.title = Title;
        tap.text = Text;
        ASSERT_TRUE(notifier::NotificationTaps(folder).NoteClicked(tap));
    }
    std::vector<std::string> Taps() const {
        std::vector<std::string> taps;
        for (const auto& event : analytics->Events()) {
            if (event.name != economy::FirebaseEventCreator::NotificationEvent) continue;
            const auto* value = event.Find(economy::FirebaseEventCreator::NotificationTypeParameter);
            taps.push_back(value ? std::get<std::string>(*value) : "?");
        }
        return taps;
    }
    int LinesWith(const std::string& fragment) const {
        int count = 0;
        for (const auto& line : driver.LogLines())
            count += line.text.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }

    NoSessionBus noBus;
    engine::HeadlessDriver driver;
    std::filesystem::path folder;
    RecordingAnalyticsSink* analytics = nullptr;
};

// Two clicks while the game runs, each opening a second start that finds the
// game running and hands its tap over: each is counted once, with the
// reminder's texts, within a second and whatever the game does after.
TEST_F(NotificationHandOverTest, ATapHandedToTheRunningGameIsCountedOnceWithItsTexts) {
    StartGame(std::nullopt);
    ASSERT_TRUE(Taps().empty());
    struct Case {
        int id;
        const char* tap;
    };
    const Case cases[] = {{4, "1_week"}, {8, "bucket"}};
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Click(c.id);
        std::string error;
        ASSERT_TRUE(DesktopNotificationHandler::HandOverTap(folder, c.id, &error)) << error;
        // The note of the click went with the tap: nothing is left for a
        // later start to report again.
        EXPECT_FALSE(notifier::NotificationTaps(folder).TakeClicked(c.id));
        driver.StepSeconds(economy::NotificationTracker::HandedOverCheckSeconds + 0.1f);
        expected.push_back(c.tap);
        EXPECT_EQ(Taps(), expected);
        EXPECT_EQ(LinesWith(std::string(economy::NotificationTracker::IntentDataLog) +
                            std::to_string(c.id) + " ... " + Title + " ... " + Text),
                  1);
        RegainFocus();
        driver.StepSeconds(3);
        RegainFocus();
        EXPECT_EQ(Taps(), expected);
    }
}

// The game was not running: the start the click opened reports the tap
// with the reminder's texts, though the helper took it off the schedule;
// several taps handed over at once are each counted, at the next focus.
TEST_F(NotificationHandOverTest, TheStartAClickOpenedReportsItAndHandedOverTapsFollow) {
    Click(4);
    StartGame(4);
    EXPECT_EQ(Taps(), std::vector<std::string>{"1_week"});
    EXPECT_EQ(LinesWith(std::string("ID: 4 ... ") + Title + " ... " + Text), 1);
    for (const int id : {1, 0}) ASSERT_TRUE(DesktopNotificationHandler::HandOverTap(folder, id));
    RegainFocus();
    EXPECT_EQ(Taps(), (std::vector<std::string>{"1_week", "bonus", "24_hours"}));
    driver.StepSeconds(2.5f);
    EXPECT_EQ(Taps().size(), 3u);
}

}  // namespace notification_hand_over_test
}  // namespace paigow::platform
