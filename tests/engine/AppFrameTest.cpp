/*
 * Checks what one frame of the app does and in which order, using the headless driver to step
 * frames by hand. The tests cover the phases, the clock, work and lifecycle reports queued between
 * frames, shutdown, and a frame that throws. What is queued from outside takes effect when the
 * next frame is stepped, so the tests look at the state both before and after a step.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace paigow::engine {
namespace {

using Phases = std::vector<std::string>;

// Notes each phase of the frame it takes part in.
class PhaseProbe : public Behaviour {
public:
    explicit PhaseProbe(Phases& into) : phases(into) {}

protected:
    void Start() override {
        phases.push_back("Start");
        // The sequence, the tween and the pointer press are all set up in Start, which runs while
        // the scene loads, so that the next frame has something to do in each phase.
        StartSequence(EveryFrame());
        app().Tweens().MoveTo(node(),
                              TweenParams{{"x", 10}, {"time", 100}, {"onupdate", [this] {
                                                                         phases.push_back("tween");
                                                                     }}});
        app().GetInput().QueuePointerDown({0, 0});
    }
    void Update() override {
        phases.push_back("Update");
        // Queued anew in each Update and run later in the same frame, after LateUpdate.
        app().RunAfterFrameWork([this] { phases.push_back("after work"); });
        app().RunAtEndOfFrame([this] { phases.push_back("end of frame"); });
    }
    void LateUpdate() override { phases.push_back("LateUpdate"); }
    void OnPointerDown(const PointerEvent&) override { phases.push_back("input"); }

private:
    Sequence EveryFrame() {
        for (;;) {
            // Waiting comes first, so the first note falls in the frame after Start. Without this
            // wait the loop would never hand control back.
            co_await NextFrame{};
            phases.push_back("sequence");
        }
    }
    Phases& phases;
};

TEST(AppFrameTest, EachFrameRunsItsPhasesInOrder) {
    Phases phases;
    HeadlessDriver driver;
    driver.RegisterScene("Table", [&](Scene& scene) {
        Node& probe = scene.CreateRoot("Probe");
        // Needs a size and must be interactable for the press at {0, 0} to reach it.
        probe.SetSize(10, 10);
        probe.SetInteractable(true);
        probe.AddBehaviour<PhaseProbe>(phases);
    });
    driver.GetApp().SetRenderHook([&](App&) { phases.push_back("render"); });
    driver.LoadScene("Table");
    // Loading has already run a frame with Start in it; its notes are dropped so that only the
    // next frame is compared.
    phases.clear();
    driver.GetApp().Post([&] { phases.push_back("posted"); });
    driver.Step();
    EXPECT_EQ(phases, (Phases{"posted", "input", "Update", "sequence", "tween", "LateUpdate",
                              "after work", "end of frame", "render"}));
}

TEST(AppFrameTest, TheClockTakesFrameTimeFromOutsideAndScalesIt) {
    // Each frame lasts 0.25 seconds, so two frames make 0.5.
    HeadlessDriver driver(HeadlessDriver::Options{0.25f, 1});
    Clock& clock = driver.GetApp().GetClock();
    driver.Step(2);
    EXPECT_DOUBLE_EQ(clock.Time(), 0.5);
    clock.SetTimeScale(0.5f);
    driver.Step(2);
    // At half scale two frames add 2 * 0.125 = 0.25 to the scaled time, while the unscaled time
    // gains the full 0.5.
    EXPECT_DOUBLE_EQ(clock.Time(), 0.75);
    EXPECT_DOUBLE_EQ(clock.UnscaledTime(), 1.0);
    EXPECT_EQ(clock.FrameCount(), 4u);
    // Counts in unscaled time: one second is four frames of 0.25, which takes the count from 4 to
    // 8. Scaled time would have needed eight frames.
    driver.StepSeconds(1);
    EXPECT_EQ(clock.FrameCount(), 8u);
}

TEST(AppFrameTest, WorkPostedFromAnotherThreadRunsOnTheNextFrame) {
    HeadlessDriver driver;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread worker([&] { driver.GetApp().Post([&] { ranOn = std::this_thread::get_id(); }); });
    // After the join the post has surely been made, so the check below shows that it was queued
    // and not run on the worker.
    worker.join();
    // A default id stands for no thread, meaning that the work has not run yet.
    EXPECT_EQ(ranOn, std::thread::id());
    driver.Step();
    EXPECT_EQ(ranOn, mainThread);
}

TEST(AppFrameTest, FocusAndPauseReachListenersInTheNextFrame) {
    HeadlessDriver driver;
    std::vector<std::string> heard;
    AppLifecycleEvents& events = driver.GetApp().LifecycleEvents();
    events.OnApplicationFocus.Subscribe([&](bool f) { heard.push_back(f ? "focus" : "blur"); });
    events.OnApplicationPause.Subscribe([&](bool p) { heard.push_back(p ? "pause" : "resume"); });
    driver.GetApp().QueueFocus(false);
    driver.GetApp().QueuePause(true);
    EXPECT_TRUE(heard.empty());
    driver.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"blur", "pause"}));
    // The context hands out the app's own object, so listeners found either way hear the same
    // reports.
    EXPECT_EQ(driver.GetContext().Find<AppLifecycleEvents>(), &events);
}

TEST(AppFrameTest, ShuttingDownDisablesAndDestroysEveryBehaviour) {
    struct Goodbye : Behaviour {
        std::vector<std::string>* notes = nullptr;
        void OnDisable() override { notes->push_back(node().Name() + " disabled"); }
        void OnDestroy() override { notes->push_back(node().Name() + " destroyed"); }
    };
    // Declared outside the block so that it outlives the driver, whose destructor still writes to
    // it.
    std::vector<std::string> notes;
    {
        HeadlessDriver driver;
        driver.RegisterScene("Lobby", [&](Scene& scene) {
            scene.CreateRoot("Lobby").AddBehaviour<Goodbye>().notes = &notes;
        });
        driver.LoadScene("Lobby");
        Node& keeper = driver.Scenes().ActiveScene()->CreateRoot("Keeper");
        keeper.AddBehaviour<Goodbye>().notes = &notes;
        // Takes the node out of the scene's lifetime, which is why its notes come after those of
        // the lobby.
        driver.Scenes().DontDestroyOnLoad(keeper);
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"Lobby disabled", "Lobby destroyed",
                                               "Keeper disabled", "Keeper destroyed"}));
}

TEST(AppFrameTest, AFailureInAFrameReachesTheCallerAndTheNextFrameRuns) {
    struct Faulty : Behaviour {
        int updates = 0;
        void Update() override {
            // Fails in the first update only, so the second frame can show that the behaviour is
            // still being updated.
            if (++updates == 1) throw std::runtime_error("bad layout");
        }
    };
    HeadlessDriver driver;
    driver.RegisterScene("Table", [](Scene& scene) { scene.CreateRoot("Table"); });
    driver.LoadScene("Table");
    // Added after the load, whose own frame would otherwise have thrown already.
    auto& faulty = driver.Get("Table").AddBehaviour<Faulty>();
    EXPECT_THROW(driver.Step(), std::runtime_error);
    // Destroys queued before the failure still happen once frames go on.
    Node& doomed = driver.Get("Table").AddChild("Doomed");
    doomed.Destroy();
    driver.Step();
    EXPECT_EQ(faulty.updates, 2);
    EXPECT_EQ(driver.Find("Doomed"), nullptr);
}

}  // namespace
}  // namespace paigow::engine
