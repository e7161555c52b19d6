/*
 * Checks that opening a link starts xdg-open with the link as a single unchanged argument, cleans
 * up the finished process and keeps the link's private parts out of the log. A shell script placed
 * first in PATH takes the program's place and writes down its arguments, which the tests read back
 * once the file appears. PATH is changed only inside a small scope around Open, and process
 * clean-up is checked by looking through /proc.
 */
#include "platform/XdgUrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "engine/ScratchDirectory.h"

namespace paigow::platform {
namespace xdg_url_opener_test {

namespace fs = std::filesystem;

// Waits for something another process does, for at most ten seconds.
bool WaitFor(const std::function<bool()>& condition) {
    // The steady clock keeps the limit right when the system time is changed. The condition is
    // tested before the limit, so one that already holds returns at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// This process's children that the system still lists under the name
// "xdg-open", running or dead and not reaped.
int OpenerChildren() {
    int found = 0;
    const std::string parent = std::to_string(getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries that are not processes have no such file, and a process may end during the scan.
        // Both fail to read and are skipped.
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos || line.find("(xdg-open)") == std::string::npos) continue;
        // For "4321 (xdg-open) Z 4300 1" the rest starts two characters after the bracket, as "Z
        // 4300 1". The parent's id is what lies between its first two spaces, "4300".
        std::string rest = line.substr(close + 2);
        const std::size_t space = rest.find(' ');
        const std::string ppid = rest.substr(space + 1, rest.find(' ', space + 1) - space - 1);
        if (ppid == parent) ++found;
    }
    return found;
}

// The PATH of the test with a folder in front, put back afterwards.
class PathInFront {
public:
    // With keepRest false the folder is the whole PATH, so a program installed on the machine
    // can't be found either.
    explicit PathInFront(const fs::path& folder, bool keepRest = true) {
        const char* old = std::getenv("PATH");
        saved = old != nullptr ? old : "";
        const std::string path = keepRest ? folder.string() + ":" + saved : folder.string();
        setenv("PATH", path.c_str(), 1);
    }
    ~PathInFront() { setenv("PATH", saved.c_str(), 1); }
    // A copy would put PATH back a second time, possibly undoing a change made in between.
    PathInFront(const PathInFront&) = delete;
    PathInFront& operator=(const PathInFront&) = delete;

private:
    std::string saved;
};

// A stand-in xdg-open first in PATH: it writes how many arguments it got and
// each argument, NUL-terminated, to a file (whole, once done).
class XdgUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder / "bin");
        const fs::path script = folder / "bin" / "xdg-open";
        // The test waits for the file to exist, so the script writes under another name and
        // renames it at the end; a half-written file is never seen. The path stands between single
        // quotes in the script and must not contain one itself.
        testsupport::WriteBytes(script,
                                "#!/bin/sh\n"
                                "out='" +
                                    Received().string() +
                                    "'\n"
                                    "{ printf '%s\\0' \"$#\"; for a in \"$@\"; do printf "
                                    "'%s\\0' \"$a\"; done; } > \"$out.part\"\n"
                                    "mv \"$out.part\" \"$out\"\n");
        // Without the execute permission the script couldn't be started as a program.
        chmod(script.c_str(), 0700);
        opener = std::make_unique<XdgUrlOpener>(log);
    }
    fs::path Received() const { return folder / "received"; }

    testsupport::ScratchDirectory folder;
    // The order of these members matters: the log is built on the sink and the opener is given the
    // log, so they are destroyed in reverse.
    std::shared_ptr<engine::CapturingLogSink> sink = std::make_shared<engine::CapturingLogSink>();
    engine::Log log{sink};
    std::unique_ptr<XdgUrlOpener> opener;
};

TEST_F(XdgUrlOpenerTest, AMailLinkArrivesAsOneArgumentUnchangedAndTheProgramIsReaped) {
    // The body holds a line break, quotes, an ampersand and pipes, which would split the link or
    // be acted on if a shell ever saw them unescaped.
    const std::string body = "Device Info:\nModel \"Q\" & Co | Linux 6.1 | PLAYER123";
    const std::string mail = "mailto:support@example.com?subject=Pai%20Gow%20Feedback&body=" +
                             engine::UrlOpener::Escape(body);
    {
        // The rest of PATH is kept because the script itself needs mv.
        PathInFront path(folder / "bin");
        ASSERT_TRUE(opener->Open(mail));
    }
    ASSERT_TRUE(WaitFor([this] { return fs::exists(Received()); }));
    // The expected bytes are "1", NUL, the link, NUL. The length 2 is given because a plain
    // literal would end at its first NUL.
    EXPECT_EQ(testsupport::ReadBytes(Received()),
              std::string("1\0", 2) + mail + std::string(1, '\0'));
    EXPECT_TRUE(WaitFor([] { return OpenerChildren() == 0; })) << "xdg-open left unreaped";

    EXPECT_TRUE(sink->Contains(engine::LogLevel::Info, "Opening a mailto: link with xdg-open"));
    // The log may name the kind of link, but neither the address nor the player's id from the
    // body.
    for (const auto& line : sink->Lines()) {
        EXPECT_EQ(line.text.find("PLAYER123"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("support@"), std::string::npos) << line.text;
    }
}

TEST_F(XdgUrlOpenerTest, AProgramThatCannotStartIsLoggedWithoutTheLink) {
    const fs::path empty = folder / "empty";
    fs::create_directories(empty);
    {
        PathInFront path(empty, false);
        // The failed start has to show in Open's own return value, not only later in the log.
        EXPECT_FALSE(opener->Open("https://example.com/players/PLAYER123"));
    }
    EXPECT_TRUE(
        sink->Contains(engine::LogLevel::Error, "Could not start xdg-open for a https: link: "));
    EXPECT_FALSE(sink->Contains("PLAYER123"));
}

TEST_F(XdgUrlOpenerTest, ALinkThatIsNotEscapedNeverReachesTheSystem) {
    {
        PathInFront path(folder / "bin");
        // Raw spaces, quotes and semicolons are enough for a refusal, even under an accepted
        // scheme; the second link is refused although it has none of them.
        EXPECT_FALSE(opener->Open("mailto:support@example.com?body=a\"; touch pwned; \""));
        EXPECT_FALSE(opener->Open("file:///etc/passwd"));
    }
    // Refused before anything was started: no program ran or is running.
    EXPECT_EQ(OpenerChildren(), 0);
    // Both checks are needed: a program that ran and was reaped leaves no child, and one still
    // running may not have written its file.
    EXPECT_FALSE(fs::exists(Received()));
}

}  // namespace xdg_url_opener_test
}  // namespace paigow::platform
