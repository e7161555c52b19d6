/*
 * Checks that the game refuses to run in a window nobody can see. One test starts the real program
 * in a child process with a chosen environment and reads its exit code and error text. The other
 * runs a DesktopGame inside the test process, with the video driver variable changed for the
 * length of the test. Both also check that no save folder appears.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ScratchDirectory.h"
#include "frontend/ChildProcess.h"
#include "frontend/DesktopGame.h"
#include "frontend/Display.h"

namespace paigow::frontend {
namespace {

using testsupport::ChildProcess;

std::filesystem::path GameProgram() {
    // Falls back to the current folder when the variable is not set.
    const char* built = std::getenv("PAIGOW_TEST_BINARY_DIR");
    return std::filesystem::path(built != nullptr ? built : ".") / "src" / "frontend" / "paigow";
}

// The game as a player starts it, on a machine without a screen: it says so
// and names what works without one, stops at once with a failure, and leaves
// no save behind. Offscreen and dummy drivers, which SDL falls back to, draw
// nowhere and count as no screen.
TEST(NoDisplayTest, TheGameStopsAndSaysWhatWorksWithoutAScreen) {
    const std::filesystem::path program = GameProgram();
    ASSERT_TRUE(std::filesystem::exists(program)) << "build paigow first: " << program;
    // The first case hands over no display variable at all. The second sets DISPLAY, so the
    // missing variable cannot be the reason, and the message has to name the driver SDL ended up
    // with.
    const struct {
        const char* what;
        std::vector<std::string> screen;
        const char* reason;
    } cases[] = {
        {"no display at all", {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"a display SDL cannot reach", {"DISPLAY=:97", "SDL_VIDEODRIVER=dummy"}, "'dummy'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so a save left by one cannot be mistaken for the other's.
        testsupport::ScratchDirectory scratch;
        std::vector<std::string> environment{"HOME=" + scratch.Path().string(),
                                             "SDL_AUDIODRIVER=dummy"};
        environment.insert(environment.end(), c.screen.begin(), c.screen.end());
        const auto save = scratch / "save";
        const ChildProcess::Result run =
            ChildProcess::Run(program, {"--data-dir", save.string()}, environment);
        // An empty exit code means the program had to be stopped, and it must be ruled out before
        // the value is read below.
        ASSERT_TRUE(run.exitCode.has_value()) << "still running at the safety limit";
        EXPECT_NE(*run.exitCode, 0);
        EXPECT_NE(run.errors.find(Display::NoScreenMessage), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("--screenshot"), std::string::npos) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(save)) << "a game that cannot be seen wrote a save";
    }
}

// Sets an environment variable for as long as it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : variable(name) {
        // The old value is copied before setenv, which may overwrite or free the text getenv
        // points to.
        if (const char* old = std::getenv(name)) before = old;
        setenv(name, value, 1);
    }
    ~ScopedVariable() {
        // A variable that was not set before is removed again, as an empty value would not be the
        // same thing.
        if (before)
            setenv(variable, before->c_str(), 1);
        else
            unsetenv(variable);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Kept as a pointer, not a copy, so the name must outlive this object; a string literal does.
    const char* variable;
    std::optional<std::string> before;
};

TEST(NoDisplayTest, AWindowOnADriverThatDrawsNowhereIsRefused) {
    // Declared first and so destroyed last: the variable stays in place until the game is gone.
    const ScopedVariable dummy("SDL_VIDEODRIVER", "dummy");
    testsupport::ScratchDirectory scratch;
    auto log = std::make_shared<engine::CapturingLogSink>();
    LaunchOptions options;
    options.dataDir = scratch / "save";
    // No screenshot is set in the options, so the game asks for a window and meets the refusal.
    DesktopGame window(options, log);
    EXPECT_EQ(window.Run(), 1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, Display::NoScreenMessage));
    EXPECT_FALSE(std::filesystem::exists(*options.dataDir));
}

}  // namespace
}  // namespace paigow::frontend
