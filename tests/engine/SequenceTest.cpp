/*
 * Checks on which frame waiting sequences resume, and what stopping, nesting and exceptions do to
 * them. Loop pairs a clock with a scheduler; the sequences write names tagged with the frame
 * number into its trace, which the tests compare as a whole. Starting a sequence runs it at once
 * up to its first wait, and later steps resume it when that wait is over. Order matters
 * throughout: the clock moves before the scheduler steps, and sequences are resumed in the order
 * they were started.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/SequenceScheduler.h"

namespace paigow::engine {
namespace {

// Steps frames the way the app's frame loop does: advance the clock, then
// step the scheduler.
struct Loop {
    // Declared before the scheduler, which is constructed from it: members are initialised in
    // order of declaration.
    Clock clock;
    SequenceScheduler scheduler{clock};
    std::vector<std::string> trace;
    void Frame(float dt = 1.0f / 60.0f) {
        // Advancing first lets a resumed sequence see the new frame number and the time that has
        // just passed.
        clock.Advance(dt);
        scheduler.Step();
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    std::string FrameTag() const { return std::to_string(clock.FrameCount()); }
};

// Has no wait at all; co_return alone makes it a coroutine.
Sequence Mark(Loop& loop, std::string name) {
    loop.trace.push_back(name + "@" + loop.FrameTag());
    co_return;
}

Sequence Waits(Loop& loop) {
    loop.trace.push_back("start@" + loop.FrameTag());
    co_await NextFrame{};
    loop.trace.push_back("next@" + loop.FrameTag());
    co_await Frames{3};
    loop.trace.push_back("frames3@" + loop.FrameTag());
    // A wait of zero frames goes straight on, so this mark has the same frame number as the one
    // before.
    co_await Frames{0};
    loop.trace.push_back("frames0@" + loop.FrameTag());
    co_await Seconds{0.1f};
    loop.trace.push_back("seconds@" + loop.FrameTag());
}

TEST(SequenceTest, WaitsResumeOnTheRightFrames) {
    Loop loop;
    loop.Frame();  // frame 1
    loop.scheduler.Start(Waits(loop));
    // Goes on to frame 21, well past the last mark at 11, so a late or repeated resume would be
    // seen.
    loop.Frames(20);
    // 0.1 s at 1/60 s a frame takes six frames after frame 6.
    EXPECT_EQ(loop.trace, (std::vector<std::string>{"start@1", "next@2", "frames3@5", "frames0@5",
                                                    "seconds@11"}));
    EXPECT_EQ(loop.scheduler.RunningCount(), 0u);
}

TEST(SequenceTest, ScaledSecondsFollowTheTimeScaleAndRealtimeDoesNot) {
    Loop loop;
    auto waiter = [](Loop& l, bool realtime) -> Sequence {
        if (realtime) {
            co_await SecondsRealtime{0.5f};
        } else {
            co_await Seconds{0.5f};
        }
        l.trace.push_back((realtime ? "real@" : "scaled@") + l.FrameTag());
    };
    // At half speed a 0.1 s frame adds 0.05 s of scaled time, so 0.5 s takes 10 frames; in real
    // time it takes 5.
    loop.clock.SetTimeScale(0.5f);
    loop.scheduler.Start(waiter(loop, false));
    loop.scheduler.Start(waiter(loop, true));
    loop.Frames(12, 0.1f);
    EXPECT_EQ(loop.trace, (std::vector<std::string>{"real@5", "scaled@10"}));
}

// Awaited from Parent, where its own waits hold up the parent too.
Sequence Child(Loop& loop, int frames) {
    loop.trace.push_back("child-start@" + loop.FrameTag());
    co_await Frames{frames};
    loop.trace.push_back("child-end@" + loop.FrameTag());
}

Sequence Parent(Loop& loop) {
    loop.trace.push_back("parent-start@" + loop.FrameTag());
    co_await Child(loop, 2);
    loop.trace.push_back("parent-after@" + loop.FrameTag());
    co_await Mark(loop, "instant");  // ends at once: no frame passes
    // A sequence kept in a variable can be awaited just like a temporary one.
    Sequence named = Child(loop, 1);
    co_await named;
    loop.trace.push_back("parent-end@" + loop.FrameTag());
}

TEST(SequenceTest, NestedSequencesStartAtOnceAndHandBackInTheSameStep) {
    Loop loop;
    // The clock has not advanced yet, so everything before the first wait is marked with frame 0.
    loop.scheduler.Start(Parent(loop));
    loop.Frames(5);
    EXPECT_EQ(loop.trace, (std::vector<std::string>{
                              "parent-start@0", "child-start@0", "child-end@2", "parent-after@2",
                              "instant@2", "child-start@2", "child-end@3", "parent-end@3"}));
}

TEST(SequenceTest, StopDestroysTheWholeNestAndItsLocals) {
    Loop loop;
    // Its use count tells how many coroutine frames are still alive, since each keeps a copy as
    // its parameter.
    auto flag = std::make_shared<int>(0);
    auto holder = [](std::shared_ptr<int> f) -> Sequence {
        co_await Frames{100};
        *f = 1;
    };
    auto outer = [&](std::shared_ptr<int> f) -> Sequence { co_await holder(f); };
    const SequenceHandle h = loop.scheduler.Start(outer(flag));
    EXPECT_TRUE(loop.scheduler.IsRunning(h));
    EXPECT_EQ(flag.use_count(), 3);  // ours and the two frames' parameters
    EXPECT_TRUE(loop.scheduler.Stop(h));
    EXPECT_FALSE(loop.scheduler.IsRunning(h));
    // Stopping destroyed both the outer frame and the nested one, and their copies with them.
    EXPECT_EQ(flag.use_count(), 1);
    // A handle that has already been stopped is refused without harm.
    EXPECT_FALSE(loop.scheduler.Stop(h));
    loop.Frames(3);
    EXPECT_EQ(*flag, 0);
}

TEST(SequenceTest, ASequenceMayStopItselfAndOthersWhileRunning) {
    Loop loop;
    // The handles are captured by reference and get their values only when Start returns. The
    // stopper reads them after its first wait, by which time both are set.
    SequenceHandle self;
    SequenceHandle other;
    auto stopper = [&]() -> Sequence {
        co_await NextFrame{};
        loop.scheduler.Stop(other);
        loop.scheduler.Stop(self);
        loop.trace.push_back("after-stop");  // runs to the next wait, then is destroyed
        co_await NextFrame{};
        loop.trace.push_back("never");
    };
    auto victim = [&]() -> Sequence {
        for (;;) {
            co_await NextFrame{};
            loop.trace.push_back("victim@" + loop.FrameTag());
        }
    };
    // Started before the victim and so resumed before it; the victim is stopped in frame 1 before
    // it can leave a mark.
    self = loop.scheduler.Start(stopper());
    other = loop.scheduler.Start(victim());
    loop.Frames(4);
    EXPECT_EQ(loop.trace, (std::vector<std::string>{"after-stop"}));
    EXPECT_EQ(loop.scheduler.RunningCount(), 0u);
}

TEST(SequenceTest, ExceptionsAreRethrownNotSwallowed) {
    Loop loop;
    auto thrower = []() -> Sequence {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    auto catcher = [&]() -> Sequence {
        try {
            co_await thrower();
        } catch (const std::runtime_error& e) {
            loop.trace.push_back(std::string("caught ") + e.what());
        }
    };
    // Both throw in frame 1. The first exception passes from the nested sequence to the awaiting
    // one, which catches it; the second has no catcher and leaves through the scheduler's step.
    loop.scheduler.Start(catcher());
    loop.scheduler.Start(thrower());
    EXPECT_THROW(loop.Frame(), std::runtime_error);
    EXPECT_EQ(loop.trace, (std::vector<std::string>{"caught boom"}));
    // The sequence that threw is removed and not tried again.
    EXPECT_EQ(loop.scheduler.RunningCount(), 0u);

    auto immediate = []() -> Sequence {
        throw std::logic_error("at once");
        // Not reached, but it makes the lambda a coroutine, so the exception comes up while it
        // runs and not from the call that creates it.
        co_return;
    };
    // The body runs up to its first wait inside Start, so the exception comes out there.
    EXPECT_THROW(loop.scheduler.Start(immediate()), std::logic_error);
}

TEST(SequenceTest, SequencesStartedDuringAStepWaitForTheNextFrame) {
    Loop loop;
    auto late = [&]() -> Sequence {
        co_await NextFrame{};
        loop.trace.push_back("late@" + loop.FrameTag());
    };
    auto starter = [&]() -> Sequence {
        co_await NextFrame{};
        // Started during frame 1; its wait is not satisfied by the rest of that same step, so it
        // resumes in frame 2.
        loop.scheduler.Start(late());
    };
    loop.scheduler.Start(starter());
    loop.Frames(3);
    EXPECT_EQ(loop.trace, (std::vector<std::string>{"late@2"}));
}

TEST(SequenceTest, UntilChecksItsConditionEachFrame) {
    Loop loop;
    int counter = 0;
    auto waiter = [&]() -> Sequence {
        // The condition is tested as soon as it is awaited: counts 1, 2 and 3 fall in frames 0, 1
        // and 2.
        co_await Until{[&] { return ++counter >= 3; }};
        loop.trace.push_back("done@" + loop.FrameTag());
    };
    loop.scheduler.Start(waiter());
    loop.Frames(5);
    EXPECT_EQ(loop.trace, (std::vector<std::string>{"done@2"}));
}

}  // namespace
}  // namespace paigow::engine
