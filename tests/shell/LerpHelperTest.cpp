/*
 * Checks the coroutine helpers for interpolation, frame waits and delayed calls, frame by frame on
 * a hand-driven clock. Starting a sequence runs it at once up to its first wait, in frame 0, and
 * each later frame advances the clock and then steps the scheduler. A recorder notes values with
 * their frame numbers, so tests can check when a call came as well as what it carried. The easing
 * curves and the random wait timer are tested alongside.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Random.h"
#include "engine/SequenceScheduler.h"
#include "shell/LerpEasingScriptable.h"
#include "shell/LerpHelper.h"
#include "shell/MinMaxFloat.h"

namespace paigow::shell {
namespace {

// The scheduler is built on a reference to the clock, so the clock must be declared first.
struct Loop {
    engine::Clock clock;
    engine::SequenceScheduler scheduler{clock};
    void Frame(float dt = 0.1f) {
        // Time moves before the step, so the sequences see the new frame's time.
        clock.Advance(dt);
        scheduler.Step();
    }
};

// Records each call with the frame it happened in.
struct Recorder {
    explicit Recorder(const engine::Clock& c) : clock(c) {}
    const engine::Clock& clock;
    std::vector<std::pair<std::uint64_t, float>> values;
    std::vector<std::uint64_t> doneFrames;
    // The returned callbacks hold a pointer to this recorder, which must outlive the sequences
    // that call them.
    LerpHelper::EachFrame EachFrame() {
        return [this](float v) { values.emplace_back(clock.FrameCount(), v); };
    }
    LerpHelper::Action OnDone() {
        return [this] { doneFrames.push_back(clock.FrameCount()); };
    }
};

TEST(LerpHelperTest, InterpolateSeesZeroFirstAndOneLastOnScaledTime) {
    Loop loop;
    Recorder rec(loop.clock);
    loop.clock.SetTimeScale(0.5f);  // 0.1 s frames count as 0.05 s
    loop.scheduler.Start(LerpHelper::Interpolate(0.2f, rec.EachFrame(), rec.OnDone()));
    // 0.2 s in steps of 0.05 s takes four frames, giving 0, 0.25, 0.5, 0.75 and 1. The two extra
    // frames show that nothing is called after the end.
    for (int i = 0; i < 6; ++i) loop.Frame();
    ASSERT_EQ(rec.values.size(), 5u);
    EXPECT_EQ(rec.values.front(), (std::pair<std::uint64_t, float>{0, 0.0f}));
    EXPECT_NEAR(rec.values[1].second, 0.25f, 1e-6f);
    EXPECT_NEAR(rec.values[3].second, 0.75f, 1e-5f);
    EXPECT_EQ(rec.values.back(), (std::pair<std::uint64_t, float>{4, 1.0f}));
    // Completion comes in the same frame as the final value.
    EXPECT_EQ(rec.doneFrames, (std::vector<std::uint64_t>{4}));
}

TEST(LerpHelperTest, ADurationShorterThanAFrameEndsOnTheSecondStep) {
    Loop loop;
    Recorder rec(loop.clock);
    // One 0.1 s frame is ten times the duration, yet the value stops at exactly 1, and the
    // starting 0 is not skipped.
    loop.scheduler.Start(LerpHelper::Interpolate(0.01f, rec.EachFrame(), rec.OnDone()));
    loop.Frame();
    loop.Frame();
    EXPECT_EQ(rec.values, (std::vector<std::pair<std::uint64_t, float>>{{0, 0.0f}, {1, 1.0f}}));
    EXPECT_EQ(rec.doneFrames, (std::vector<std::uint64_t>{1}));
}

TEST(LerpHelperTest, ZeroDurationAndAStoppedClockStillFinish) {
    Loop loop;
    Recorder rec(loop.clock);
    loop.scheduler.Start(LerpHelper::Interpolate(0.0f, rec.EachFrame(), rec.OnDone()));
    // No time passes at all, so an end that waited for the clock to move would never come.
    loop.Frame(0.0f);
    EXPECT_EQ(rec.doneFrames.size(), 1u);
}

TEST(LerpHelperTest, InterpolateToZeroMirrorsAndEndsAtZeroEvenOnACurve) {
    Loop loop;
    Recorder rec(loop.clock);
    // Both keys have the value 0.5 and flat tangents, so the curve reads 0.5 everywhere and never
    // reaches zero by itself.
    const engine::AnimationCurve half{{0.0f, 0.5f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f, 0.0f}};
    loop.scheduler.Start(LerpHelper::InterpolateToZero(0.2f, half, rec.EachFrame(), rec.OnDone()));
    for (int i = 0; i < 4; ++i) loop.Frame();
    ASSERT_EQ(rec.values.size(), 3u);
    EXPECT_EQ(rec.values[0].second, 0.5f);
    EXPECT_EQ(rec.values[1].second, 0.5f);
    // The last call carries a plain 0 instead of the curve's 0.5, so a fade cannot stay half
    // visible.
    EXPECT_EQ(rec.values[2], (std::pair<std::uint64_t, float>{2, 0.0f}));
    EXPECT_EQ(rec.doneFrames, (std::vector<std::uint64_t>{2}));
}

TEST(LerpHelperTest, EasingsPickTheirCurveAndUnknownValuesUseInAndOut) {
    const auto& asset = LerpEasingScriptable::Load();
    // Addresses are compared, so the lookup must return the loaded asset's own curves and not
    // copies.
    EXPECT_EQ(&LerpHelper::GetCurveForEaseType(LerpEasing::EaseIn), &asset.EaseIn);
    EXPECT_EQ(&LerpHelper::GetCurveForEaseType(LerpEasing::EaseOut), &asset.EaseOut);
    EXPECT_EQ(&LerpHelper::GetCurveForEaseType(LerpEasing::EaseInAndOut), &asset.EaseInAndOut);
    EXPECT_EQ(&LerpHelper::GetCurveForEaseType(LerpEasing::EaseOvershoot), &asset.EaseOvershoot);
    EXPECT_EQ(&LerpHelper::GetCurveForEaseType(LerpEasing::Linear), &asset.Linear);
    // 7 and -1 match no named easing and fall back instead of failing.
    EXPECT_EQ(&LerpHelper::GetCurveForEaseType(static_cast<LerpEasing>(7)), &asset.EaseInAndOut);
    EXPECT_EQ(&LerpHelper::GetCurveForEaseType(static_cast<LerpEasing>(-1)), &asset.EaseInAndOut);

    for (const auto* curve : {&asset.EaseIn, &asset.EaseOut, &asset.EaseInAndOut,
                              &asset.EaseOvershoot, &asset.Linear}) {
        // With these ends an eased movement starts and finishes exactly where a linear one does.
        EXPECT_FLOAT_EQ(curve->Evaluate(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(curve->Evaluate(1.0f), 1.0f);
    }
    // 0.125 is exact in binary, so the loop takes nine samples and includes 1.
    for (float t = 0.0f; t <= 1.0f; t += 0.125f) EXPECT_NEAR(asset.Linear.Evaluate(t), t, 1e-6f);
    EXPECT_LT(asset.EaseIn.Evaluate(0.5f), 0.5f);
    EXPECT_GT(asset.EaseOut.Evaluate(0.5f), 0.5f);
    // This curve passes 1 on its way, so receivers must cope with values above the target.
    EXPECT_GT(asset.EaseOvershoot.Evaluate(0.7f), 1.0f);
}

TEST(LerpHelperTest, EasedInterpolationRunsTheCurveNested) {
    Loop loop;
    Recorder rec(loop.clock);
    loop.scheduler.Start(
        LerpHelper::Interpolate(0.4f, LerpEasing::EaseIn, rec.EachFrame(), rec.OnDone()));
    for (int i = 0; i < 6; ++i) loop.Frame();
    ASSERT_EQ(rec.values.size(), 5u);
    // Frame 2 is 0.2 s of 0.4 s, so the curve is read at 0.5.
    EXPECT_NEAR(rec.values[2].second, LerpEasingScriptable::Load().EaseIn.Evaluate(0.5f), 1e-5f);
    EXPECT_EQ(rec.values.back().second, 1.0f);
    EXPECT_EQ(rec.doneFrames, (std::vector<std::uint64_t>{4}));
}

TEST(LerpHelperTest, WaitFramesCountsSteps) {
    struct Case {
        int frames;
        int stepsUntilDone;  // 1 = done when started
    };
    for (const Case c : {Case{-2, 1}, Case{0, 1}, Case{1, 2}, Case{3, 4}}) {
        Loop loop;
        bool done = false;
        // A coroutine lambda reads its captures through the closure object, so the closure is kept
        // in a named variable that lives while the sequence runs.
        auto wrapper = [&]() -> engine::Sequence {
            co_await LerpHelper::WaitFrames(c.frames);
            done = true;
        };
        loop.scheduler.Start(wrapper());
        // Starting counts as the first step, so a wait of zero or fewer frames is done at 1 and a
        // wait of 3 at 4.
        int steps = 1;
        // The limit turns a wait that never ends into a failed check instead of a hang.
        while (!done && steps < 10) {
            loop.Frame();
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsUntilDone) << "WaitFrames(" << c.frames << ")";
    }
}

TEST(LerpHelperTest, CallWhileAndDelays) {
    Loop loop;
    std::vector<std::string> calls;
    loop.scheduler.Start(LerpHelper::CallWhile([] { return false; },
                                               [&] { calls.push_back("each"); },
                                               [&] { calls.push_back("finished-at-once"); }));
    int budget = 2;
    // The condition is tested at the start and once per frame: 2 and 1 allow a call, 0 ends it in
    // the second frame.
    loop.scheduler.Start(LerpHelper::CallWhile([&] { return budget-- > 0; },
                                               [&] { calls.push_back("each"); },
                                               [&] { calls.push_back("finished"); }));
    loop.scheduler.Start(LerpHelper::CallAfterOneFrame([&] { calls.push_back("one"); }));
    loop.scheduler.Start(LerpHelper::CallAfterTwoFrames([&] { calls.push_back("two"); }));
    loop.scheduler.Start(LerpHelper::CallAfter(0.25f, [&] { calls.push_back("after"); }));
    for (int i = 0; i < 4; ++i) {
        loop.Frame();
        calls.push_back("|");
    }
    // Within a frame the calls follow the order in which the sequences were started. The 0.25 s
    // delay is over in the third frame, at 0.3 s.
    EXPECT_EQ(calls, (std::vector<std::string>{"finished-at-once", "each", "each", "one", "|",
                                               "finished", "two", "|", "after", "|", "|"}));
}

struct FixedRandom final : engine::Random {
    float next = 0;
    std::int32_t Range(std::int32_t lo, std::int32_t) override { return lo; }
    // Ignores the bounds, so a test can set a wait below the minimum.
    float Range(float, float) override { return next; }
    std::uint64_t NextSeed() override { return 1; }
};

TEST(MinMaxFloatTest, WaitBoundsCountsDownAndDrawsANewWait) {
    FixedRandom random;
    random.next = 0.25f;
    MinMaxFloat wait(0.5f, 2.0f);
    EXPECT_TRUE(wait.WaitBounds(0.1f, random));  // nothing left: over, and a new wait drawn
    EXPECT_FLOAT_EQ(wait.curVal, 0.25f);
    // The check comes before the subtraction: 0.25 falls to 0.15, 0.05 and -0.05 with false each
    // time, and the fourth call finds nothing left.
    EXPECT_FALSE(wait.WaitBounds(0.1f, random));
    EXPECT_FALSE(wait.WaitBounds(0.1f, random));
    EXPECT_FALSE(wait.WaitBounds(0.1f, random));
    EXPECT_TRUE(wait.WaitBounds(0.1f, random));
    // The fourth call drew 0.25 again. Adding 1 gives 1.25, and 0.2 × 0.5 is taken off, leaving
    // 1.15.
    wait.AddWait(1.0f);
    wait.ReduceWait(0.2f);  // frame time × Min
    EXPECT_FLOAT_EQ(wait.curVal, 1.15f);
    wait.SkipWait();
    EXPECT_TRUE(wait.WaitBounds(0.1f, random));
}

}  // namespace
}  // namespace paigow::shell
