#include "notifier/NotificationTaps.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace paigow::notifier {
namespace notification_taps_test {

class NotificationTapsTest : public ::testing::Test {
protected:
    static std::filesystem::path MakeFolder() {
        char pattern[] = "/tmp/paigow-taps-XXXXXX";
        return mkdtemp(pattern);
    }
    ~NotificationTapsTest() override {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
    }
    static ScheduledNotification Tap(int id, std::string text = "Claim your Chips now!") {
        return {id, 0, 0, "title " + std::to_string(id), std::move(text)};
    }
    std::filesystem::path folder = MakeFolder();
    NotificationTaps taps{folder};
};

// The two ways a tap travels are apart: the running game takes only what was
// handed to it, the start a click opened only the note of its own click.
TEST_F(NotificationTapsTest, EachTapIsTakenOnceAndOnlyByWhomItIsFor) {
    const NotificationTaps notes(folder);
    ASSERT_TRUE(notes.NoteClicked(Tap(4, "tab\there \u23F3")));
    ASSERT_TRUE(notes.NoteClicked(Tap(1)));
    ASSERT_TRUE(notes.HandOver(Tap(8)));

    EXPECT_FALSE(notes.TakeClicked(7));
    const std::optional<ScheduledNotification> four = notes.TakeClicked(4);
    ASSERT_TRUE(four);
    EXPECT_EQ(*four, Tap(4, "tab\there \u23F3"));
    EXPECT_FALSE(notes.TakeClicked(4));

    const std::optional<ScheduledNotification> handed = notes.TakeHandedOver();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->id, 8);
    EXPECT_FALSE(notes.TakeHandedOver());
    // The other click is still noted for the start it opens.
    EXPECT_TRUE(notes.TakeClicked(1));
}

// Runs check as an ordinary user (root writes in a read-only folder); its
// exit code, or -1 when it could not run.
int AsPlayer(const std::function<int()>& check) {
    if (geteuid() != 0) return check();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        _exit(check());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The running game looks every second: a look at nothing writes nothing, and
// a tap it cannot take off the file is not reported (it would be again at
// the next look).
TEST_F(NotificationTapsTest, ALookAtNothingWritesNothingAndAnUnwritableFileGivesNothing) {
    EXPECT_FALSE(taps.TakeHandedOver());
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    const int outcome = AsPlayer([] {
        namespace fs = std::filesystem;
        const fs::path own = MakeFolder();
        const NotificationTaps mine(own);
        int result = 0;
        if (!mine.HandOver(Tap(2))) result = 1;
        fs::permissions(own, fs::perms::owner_read | fs::perms::owner_exec);
        if (result == 0 && mine.TakeHandedOver()) result = 2;
        fs::permissions(own, fs::perms::owner_all);
        if (result == 0 && !mine.TakeHandedOver()) result = 3;
        std::error_code ignored;
        fs::remove_all(own, ignored);
        return result;
    });
    EXPECT_EQ(outcome, 0) << "1: not handed over, 2: taken from a read-only folder, 3: lost";
}

}  // namespace notification_taps_test
}  // namespace paigow::notifier
