#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "notifier/AutostartEntry.h"
#include "notifier/FakeNotificationServer.h"
#include "notifier/NotificationSchedule.h"
#include "notifier/NotificationTaps.h"
#include "notifier/NotifierLifetime.h"
#include "platform/PrivateBus.h"

extern char** environ;

namespace paigow::notifier {
namespace {

bool WaitFor(const std::function<bool()>& condition, double seconds = 15) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The autostart entry the game writes while the player wants notifications,
// in the configuration folder the helper is given.
void WriteAutostartEntry(const std::filesystem::path& configHome) {
    const AutostartEntry entry(configHome / "autostart" / std::string(AutostartEntry::FileName));
    ASSERT_TRUE(entry.Write({PAIGOW_NOTIFIER_PROGRAM}));
}

// paigow-notifier as the autostart entry runs it, on the test's bus, with a
// stand-in for the game that writes down how it was opened. Its autostart
// entry is looked for in the data folder's "config" (there is one unless
// the test takes it away).
class NotifierProcess {
public:
    NotifierProcess(const std::filesystem::path& dataDir, const std::string& bus,
                    const std::filesystem::path& record) {
        WriteAutostartEntry(dataDir / "config");
        std::vector<std::string> words = {PAIGOW_NOTIFIER_PROGRAM, "--data-dir", dataDir.string(),
                                          "--game", PAIGOW_STAND_IN_GAME, "--bus", bus};
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables;
        for (char** e = environ; *e != nullptr; ++e) variables.emplace_back(*e);
        variables.push_back("PAIGOW_STAND_IN_RECORD=" + record.string());
        variables.push_back("XDG_CONFIG_HOME=" + (dataDir / "config").string());
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    }
    ~NotifierProcess() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    bool Started() const { return pid > 0; }
    // Its exit status once it has left by itself within seconds; none while
    // it runs.
    std::optional<int> Left(double seconds) {
        int status = 0;
        if (pid <= 0 || !WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds))
            return std::nullopt;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid = -1;
};

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(NotifierProcessTest, ADueReminderIsShownAndItsClickOpensTheGameWithItsIdentifier) {
    platform::test::PrivateBus bus;
    test::FakeNotificationServer server(bus.Address());
    char pattern[] = "/tmp/paigow-notifier-XXXXXX";
    const std::filesystem::path dataDir = mkdtemp(pattern);
    const NotificationSchedule schedule(dataDir / NotificationSchedule::FileName);
    ASSERT_TRUE(schedule.Update([](auto& entries) {
        entries = {{0, UnixNow() + 3600, 0, "later", "not yet"},
                   {4, UnixNow() - 1, 0, "Pai Gow Poker", "Your FREE GIFT is ready!"}};
    }));
    const std::filesystem::path record = dataDir / "opened.txt";
    {
        NotifierProcess helper(dataDir, bus.Address(), record);
        ASSERT_TRUE(helper.Started());

        ASSERT_TRUE(WaitFor([&] { return server.ShownSoFar().size() == 1; }));
        const auto shown = server.ShownSoFar()[0];
        EXPECT_EQ(shown.title, "Pai Gow Poker");
        EXPECT_EQ(shown.text, "Your FREE GIFT is ready!");
        // Marked shown; the one not due yet waits.
        ASSERT_TRUE(WaitFor([&] {
            const auto entries = schedule.Load();
            return entries.size() == 2 && entries[1].shownAs == shown.id;
        }));
        EXPECT_FALSE(schedule.Load()[0].Shown());

        server.Click(shown.id);
        ASSERT_TRUE(WaitFor([&] { return Lines(record).size() == 4; }));
        EXPECT_EQ(Lines(record), (std::vector<std::string>{"--data-dir", dataDir.string(),
                                                           "--notification", "4"}));
        // The game finds what was clicked, which has left the schedule.
        const std::optional<ScheduledNotification> noted = NotificationTaps(dataDir).TakeClicked(4);
        ASSERT_TRUE(noted);
        EXPECT_EQ(noted->title, "Pai Gow Poker");
        EXPECT_EQ(noted->text, "Your FREE GIFT is ready!");
        // The tap takes it off the screen and off the schedule.
        EXPECT_TRUE(WaitFor([&] { return server.ClosedSoFar() == std::vector<std::uint32_t>{shown.id}; }));
        EXPECT_EQ(schedule.Load().size(), 1u);
        // Nothing is shown twice.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(server.ShownSoFar().size(), 1u);
    }
    std::filesystem::remove_all(dataDir);
}

TEST(NotifierProcessTest, ASecondHelperForTheSameDataFolderLeavesAtOnce) {
    platform::test::PrivateBus bus;
    char pattern[] = "/tmp/paigow-notifier-XXXXXX";
    const std::filesystem::path dataDir = mkdtemp(pattern);
    {
        NotifierProcess first(dataDir, bus.Address(), dataDir / "a");
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dataDir / "notifier.lock"); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::vector<std::string> words = {PAIGOW_NOTIFIER_PROGRAM, "--data-dir", dataDir.string(),
                                          "--game", PAIGOW_STAND_IN_GAME, "--bus", bus.Address()};
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t second = -1;
        ASSERT_EQ(posix_spawn(&second, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        int status = -1;
        ASSERT_TRUE(WaitFor([&] { return waitpid(second, &status, WNOHANG) == second; }, 10));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Because the first one is there still.
        EXPECT_FALSE(first.Left(0));
    }
    std::filesystem::remove_all(dataDir);
}

// Switched off in the game: the helper leaves, also with reminders still on
// the schedule (the player wants none), and one started while the mark is
// there leaves at once; switched on again, a new one stays.
TEST(NotifierProcessTest, TheHelperLeavesWhenTheGameSwitchesNotificationsOff) {
    platform::test::PrivateBus bus;
    test::FakeNotificationServer server(bus.Address());
    char pattern[] = "/tmp/paigow-notifier-XXXXXX";
    const std::filesystem::path dataDir = mkdtemp(pattern);
    const NotificationSchedule schedule(dataDir / NotificationSchedule::FileName);
    ASSERT_TRUE(schedule.Update([](auto& entries) {
        entries = {{8, UnixNow() + 3600, 0, "Golden Bucket Overflowing!", "Claim now"}};
    }));
    {
        NotifierProcess helper(dataDir, bus.Address(), dataDir / "opened.txt");
        ASSERT_TRUE(helper.Started());
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dataDir / "notifier.lock"); }));
        EXPECT_FALSE(helper.Left(1.5));
        ASSERT_TRUE(NotifierLifetime::RequestStop(dataDir));
        EXPECT_EQ(helper.Left(15), std::optional<int>(0));
    }
    {
        NotifierProcess again(dataDir, bus.Address(), dataDir / "opened.txt");
        EXPECT_EQ(again.Left(15), std::optional<int>(0));
    }
    ASSERT_TRUE(NotifierLifetime::WithdrawStop(dataDir));
    {
        NotifierProcess on(dataDir, bus.Address(), dataDir / "opened.txt");
        EXPECT_FALSE(on.Left(1.5));
    }
    EXPECT_EQ(schedule.Load().size(), 1u);
    EXPECT_TRUE(server.ShownSoFar().empty());
    std::filesystem::remove_all(dataDir);
}

// The autostart entry taken away (by the game or the desktop's settings):
// the helper stays while reminders wait, and leaves once none is left.
TEST(NotifierProcessTest, WithoutItsAutostartEntryTheHelperLeavesOnceTheScheduleIsEmpty) {
    platform::test::PrivateBus bus;
    test::FakeNotificationServer server(bus.Address());
    char pattern[] = "/tmp/paigow-notifier-XXXXXX";
    const std::filesystem::path dataDir = mkdtemp(pattern);
    const NotificationSchedule schedule(dataDir / NotificationSchedule::FileName);
    {
        NotifierProcess helper(dataDir, bus.Address(), dataDir / "opened.txt");
        ASSERT_TRUE(helper.Started());
        // With its entry and nothing to show it stays: the game fills the
        // schedule after starting it.
        EXPECT_FALSE(helper.Left(1.5));
        ASSERT_TRUE(schedule.Update([](auto& entries) {
            entries = {{0, UnixNow() + 3600, 0, "Pai Gow Poker", "Claim your FREE Chip Bonus!"}};
        }));
        ASSERT_TRUE(AutostartEntry(dataDir / "config" / "autostart" /
                                   std::string(AutostartEntry::FileName))
                        .Remove());
        EXPECT_FALSE(helper.Left(1.5));
        ASSERT_TRUE(schedule.Update([](auto& entries) { entries.clear(); }));
        EXPECT_EQ(helper.Left(15), std::optional<int>(0));
    }
    std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace paigow::notifier
