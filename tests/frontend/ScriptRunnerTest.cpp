/*
 * Checks script playback in two stages: first that script text parses into exact steps or into an
 * error naming its line, then that a runner carries such steps out against a small scene. The
 * fixture turns text into a runner and plays it by calling BeforeFrame and then Step for each
 * frame, in that order, so that a step's input belongs to the frame that follows it. Outcomes are
 * read from the click counter, the list of shots, the driver's log and the runner's own Finished
 * and Failed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "frontend/ScriptRunner.h"

namespace paigow::frontend {
namespace {

using Kind = ScriptRunner::Step::Kind;

TEST(ScriptRunnerParseTest, ReadsStepsAndComments) {
    std::string error;
    const auto steps = ScriptRunner::Parse(
        "# a demo\n"
        "tap Canvas/Table/DealButton   # deal\n"
        "\n"
        "wait 1.5\n"
        "waitfor SplitButton\n"
        "waitfor ResultLabel 4\n"
        "back\r\n"
        "screenshot out/dealt.png\n",
        error);
    ASSERT_TRUE(steps) << error;
    const std::vector<ScriptRunner::Step> expected{
        {Kind::Tap, "Canvas/Table/DealButton", 0, 2},
        {Kind::Wait, "", 1.5f, 4},
        {Kind::WaitFor, "SplitButton", ScriptRunner::WaitForDefaultSeconds, 5},
        {Kind::WaitFor, "ResultLabel", 4, 6},
        {Kind::Back, "", 0, 7},
        {Kind::Screenshot, "out/dealt.png", 0, 8},
    };
    EXPECT_EQ(*steps, expected);
}

TEST(ScriptRunnerParseTest, NamesTheLineOfABadStep) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"tap\n", "line 1: tap needs a node name"},
        {"wait 1\nwait soon\n", "line 2: wait needs seconds, not 'soon'"},
        {"wait -2\n", "line 1: wait needs seconds, not '-2'"},
        {"waitfor\n", "line 1: waitfor needs a node name"},
        {"waitfor X later\n", "line 1: waitfor takes a node name and seconds"},
        {"back now\n", "line 1: back takes nothing"},
        {"screenshot\n", "line 1: screenshot needs a file"},
        {"\n\nclick DealButton\n", "line 3: unknown step 'click'"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(ScriptRunner::Parse(text, error));
        EXPECT_EQ(error, message);
    }
}

// A screen with a button that shows up late and one that lies under a panel.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver.RegisterScene("Demo", [](engine::Scene& scene) {
            engine::Node& canvas = scene.CreateRoot("Canvas");
            engine::Node& late = canvas.AddChild("LateButton");
            late.SetSize(100, 50);
            late.SetInteractable(true);
            late.SetActive(false);
            engine::Node& buried = canvas.AddChild("BuriedButton");
            buried.SetLocalPosition({300, 0, 0});
            buried.SetSize(100, 50);
            buried.SetInteractable(true);
            // Added after BuriedButton at the same position, larger both ways (200x200 against
            // 100x50) and interactable, so a tap aimed at the button meets this node instead.
            engine::Node& cover = canvas.AddChild("Cover");
            cover.SetLocalPosition({300, 0, 0});
            cover.SetSize(200, 200);
            cover.SetInteractable(true);
        });
        driver.LoadScene("Demo");
        // The button exists only once the scene is loaded, so this has to follow LoadScene.
        driver.Get("LateButton").OnClick().Subscribe([this] { ++lateClicks; });
    }

    ScriptRunner Runner(const std::string& text) {
        std::string error;
        auto steps = ScriptRunner::Parse(text, error);
        // A mistyped script throws, so the test fails with the parser's message instead of using
        // steps that are not there.
        if (!steps) throw std::runtime_error(error);
        return ScriptRunner(std::move(*steps), driver.GetApp().GetContext().GetLog());
    }

    // Frames until the script ends, at most limit; what happens at each is up to atFrame.
    int Play(ScriptRunner& runner, int limit, const std::function<void(int)>& atFrame = {}) {
        int frame = 0;
        // Finished is asked before each frame, so a script that ends during its first frame gives
        // 1, and one still running gives limit. atFrame goes first, so that the runner meets its
        // changes in the same frame.
        for (; frame < limit && !runner.Finished(); ++frame) {
            if (atFrame) atFrame(frame);
            runner.BeforeFrame(driver.GetApp(), driver.FrameSeconds(), shots);
            driver.Step();
        }
        return frame;
    }

    engine::HeadlessDriver driver;
    std::vector<std::filesystem::path> shots;
    int lateClicks = 0;
};

TEST_F(ScriptRunnerTest, TapWaitsForTheNodeToShowAndWaitsLastTheirTime) {
    ScriptRunner runner =
        Runner("screenshot first.png\ntap LateButton\nwait 1\nscreenshot second.png\n");
    bool sawSecondEarly = false;
    const int frames = Play(runner, 400, [&](int frame) {
        // The button appears after half a second; nothing may be tapped before.
        if (frame == 30) driver.Get("LateButton").SetActive(true);
        if (frame < 30) {
            EXPECT_EQ(lateClicks, 0);
        }
        // The second shot is due near frame 91 (30 hidden, 1 for the tap, 60 of waiting), so one
        // seen before frame 80 means that the wait was cut short.
        if (frame < 80 && shots.size() > 1) sawSecondEarly = true;
    });
    EXPECT_FALSE(runner.Failed());
    EXPECT_EQ(lateClicks, 1);
    EXPECT_FALSE(sawSecondEarly);
    // Tapped on the frame the button shows, then one second of frames.
    EXPECT_NEAR(frames, 30 + 1 + 60, 2);
    EXPECT_EQ(shots, (std::vector<std::filesystem::path>{"first.png", "second.png"}));
}

TEST_F(ScriptRunnerTest, AShotTakenBeforeATapDoesNotShowTheTap) {
    driver.Get("LateButton").SetActive(true);
    ScriptRunner runner = Runner("screenshot before.png\ntap LateButton\n");
    // A single frame is run here, so that the state between the shot and the tap can be examined.
    runner.BeforeFrame(driver.GetApp(), driver.FrameSeconds(), shots);
    driver.Step();
    EXPECT_EQ(shots, (std::vector<std::filesystem::path>{"before.png"}));
    EXPECT_EQ(lateClicks, 0);  // the frame of the shot had no tap in it
    Play(runner, 10);
    EXPECT_EQ(lateClicks, 1);
}

TEST_F(ScriptRunnerTest, ACoveredNodeFailsTheScriptAfterItsPatience) {
    ScriptRunner runner = Runner("tap BuriedButton\nscreenshot never.png\n");
    // The limit must stay above the patience counted in frames: 2000 frames are about 33 seconds
    // at 60 a second, and a longer patience would end Play before the script could fail.
    const int frames = Play(runner, 2000);
    EXPECT_TRUE(runner.Failed());
    EXPECT_TRUE(shots.empty());
    EXPECT_NEAR(frames, ScriptRunner::TapPatienceSeconds * 60, 3);
    EXPECT_TRUE(
        driver.LogContains("Script line 1: tap BuriedButton: the node is covered by Canvas/Cover"));
}

TEST_F(ScriptRunnerTest, WaitForGivesUpAtItsLimitAndBackPressesTheKey) {
    ScriptRunner missing = Runner("waitfor Nowhere 0.5\n");
    // Frames far faster than real time: the limit holds until real time
    // has passed too, for work done on other threads.
    EXPECT_EQ(Play(missing, 200), 200);
    // The 200 frames make about 3.3 seconds of frame time, well past the limit of 0.5, and still
    // the step has not given up.
    EXPECT_FALSE(missing.Failed());
    // Moving the clock by the whole 0.5 makes the next frame the last one: Play runs it, then
    // finds the runner finished, so a failed script counts as finished too.
    driver.DeviceClock().SetUnbiasedSeconds(driver.DeviceClock().UnbiasedSeconds() + 0.5);
    EXPECT_EQ(Play(missing, 200), 1);
    EXPECT_TRUE(missing.Failed());
    EXPECT_TRUE(driver.LogContains("waitfor Nowhere: not shown"));

    ScriptRunner back = Runner("back\n");
    back.BeforeFrame(driver.GetApp(), driver.FrameSeconds(), shots);
    driver.Step();
    EXPECT_TRUE(driver.GetApp().GetInput().BackKeyDown());
}

}  // namespace
}  // namespace paigow::frontend
