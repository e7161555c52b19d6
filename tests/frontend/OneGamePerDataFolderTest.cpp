#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ScratchDirectory.h"
#include "frontend/ChildProcess.h"
#include "notifier/NotificationTaps.h"

namespace paigow::frontend {
namespace one_game_per_data_folder_test {

using testsupport::ChildProcess;
using testsupport::ReadBytes;
using testsupport::ScratchDirectory;

constexpr const char* Title = "\xF0\x9F\x90\xB2Pai Gow Poker\xF0\x9F\x90\xB2";
constexpr const char* Text = "Your FREE GIFT is ready! Get it before it expires!";

std::filesystem::path GameProgram() {
    const char* built = std::getenv("PAIGOW_TEST_BINARY_DIR");
    return std::filesystem::path(built != nullptr ? built : ".") / "src" / "frontend" / "paigow";
}

bool WaitFor(const std::function<bool()>& condition, int seconds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return condition();
}

int Count(const std::string& text, const std::string& fragment) {
    int count = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos;
         at = text.find(fragment, at + 1))
        ++count;
    return count;
}

// The game offscreen on a data folder, kept running in the lobby by its
// script until the test kills it; its standard error goes to a file.
class RunningGame {
public:
    RunningGame(const ScratchDirectory& scratch, const std::vector<std::string>& environment)
        : log(scratch / "running.log"), ready(scratch / "ready.png") {
        std::ofstream(scratch / "lobby.script")
            << "waitfor RegularTableButton 30\nscreenshot " << ready.string() << "\nwait 3600\n";
        const std::filesystem::path program = GameProgram();
        const std::vector<std::string> args = {
            program.string(), "--data-dir", (scratch / "save").string(), "--size", "480x270",
            "--script", (scratch / "lobby.script").string(), "--screenshot",
            (scratch / "never.png").string()};
        pid = fork();
        if (pid != 0) return;
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) dup2(out, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ~RunningGame() { Kill(); }
    bool InTheLobby() const { return WaitFor([&] { return std::filesystem::exists(ready); }, 60); }
    std::string Log() const { return ReadBytes(log); }
    // As a crash would end it: the lock goes with it, not by the game's hand.
    void Kill() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    std::filesystem::path log;
    std::filesystem::path ready;
    pid_t pid = -1;
};

// A click on a reminder while the game is open starts the game again on the
// same save: that start hands the tap to the running game and leaves, so
// only one game keeps the balance, and the tap is counted once, with the
// reminder's title and text. A start without a tap leaves too. Once the
// game is gone (killed), the next start plays.
TEST(OneGamePerDataFolderTest, ASecondStartHandsItsTapToTheRunningGameAndLeaves) {
    const std::filesystem::path program = GameProgram();
    ASSERT_TRUE(std::filesystem::exists(program)) << "build paigow first: " << program;
    ScratchDirectory scratch;
    const std::vector<std::string> environment = {"HOME=" + scratch.Path().string(),
                                                  "SDL_VIDEODRIVER=dummy",
                                                  "SDL_RENDER_DRIVER=software",
                                                  "SDL_AUDIODRIVER=dummy"};
    const std::filesystem::path data = scratch / "save";
    const auto start = [&](std::vector<std::string> extra, const std::string& shot) {
        std::vector<std::string> args = {"--data-dir", data.string(), "--size", "480x270",
                                         "--screenshot", (scratch / shot).string(), "--frames",
                                         "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        return ChildProcess::Run(program, args, environment);
    };

    RunningGame running(scratch, environment);
    ASSERT_TRUE(running.InTheLobby()) << running.Log();
    // What the reminders' helper notes of the click before it opens the game.
    notifier::ScheduledNotification clicked;
    clicked.id = 4;
    clicked.title = Title;
    clicked.text = Text;
    ASSERT_TRUE(notifier::NotificationTaps(data).NoteClicked(clicked));

    const ChildProcess::Result tapped = start({"--notification", "4"}, "tapped.png");
    ASSERT_EQ(tapped.exitCode, std::optional<int>(0)) << tapped.errors;
    EXPECT_EQ(Count(tapped.errors, "Notification 4 handed to the game already running"), 1)
        << tapped.errors;
    EXPECT_FALSE(std::filesystem::exists(scratch / "tapped.png")) << "a second game played";
    const std::string tap = "Tracking Notification Tap Event: 1_week";
    EXPECT_TRUE(WaitFor([&] { return Count(running.Log(), tap) > 0; }, 20)) << running.Log();
    EXPECT_EQ(Count(running.Log(), std::string("NOTIFICATION INTENT DATA = ID: 4 ... ") + Title +
                                       " ... " + Text),
              1)
        << running.Log();

    const ChildProcess::Result plain = start({}, "plain.png");
    ASSERT_EQ(plain.exitCode, std::optional<int>(0)) << plain.errors;
    EXPECT_EQ(Count(plain.errors, "already running"), 1) << plain.errors;
    EXPECT_FALSE(std::filesystem::exists(scratch / "plain.png")) << "a second game played";
    // Looked for again and again since: still once.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(Count(running.Log(), tap), 1) << running.Log();

    running.Kill();
    const ChildProcess::Result after = start({}, "after.png");
    ASSERT_EQ(after.exitCode, std::optional<int>(0)) << after.errors;
    EXPECT_EQ(Count(after.errors, "already running"), 0) << after.errors;
    EXPECT_TRUE(std::filesystem::exists(scratch / "after.png"));
}

}  // namespace one_game_per_data_folder_test
}  // namespace paigow::frontend
