#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/AppLifecycleEvents.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/MainThreadQueue.h"
#include "engine/NodeLifecycle.h"
#include "engine/SceneManager.h"
#include "engine/Tweener.h"

namespace paigow::engine {

// One run of the game: the context with the platform services, the clock,
// the scenes, input, tweens and the frame loop.
//
// A frame, in order:
//  1. platform events: posted main-thread work (completions of background
//     work, focus and pause), then input, then the scene loads and unloads
//     asked for in earlier frames;
//  2. Start of the behaviours enabled since the last frame;
//  3. Update;
//  4. sequences (every enabled behaviour's runner);
//  5. tweens;
//  6. LateUpdate, then the "after the frame's other work" callbacks;
//  7. end-of-frame callbacks, then the nodes destroyed during the frame;
//  8. render (the front end's hook).
//
// The context serves App, SceneManager, Input, Tweener, AppLifecycleEvents,
// MainThreadQueue and NodeLifecycle through Find<T>() and Service<T>().
class App {
public:
    // platform.clock is ignored: the app keeps its own clock.
    explicit App(Context::Platform platform);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs one frame that lasted unscaledSeconds of real time.
    void Frame(float unscaledSeconds);

    Context& GetContext() { return context; }
    Clock& GetClock() { return clock; }
    SceneManager& Scenes() { return scenes; }
    Input& GetInput() { return input; }
    Tweener& Tweens() { return tweener; }
    AppLifecycleEvents& LifecycleEvents() { return appEvents; }
    NodeLifecycle& Nodes() { return lifecycle; }

    // Safe from any thread: runs at the start of the next frame.
    void Post(std::function<void()> work) { queue.Post(std::move(work)); }
    // The platform reports focus, pause and quit; listeners hear of them in
    // the next frame's platform-events phase. Safe from any thread.
    void QueueFocus(bool hasFocus);
    void QueuePause(bool paused);
    void QueueQuit();

    // Runs once after this frame's LateUpdate (or the next frame's, when
    // asked for after it).
    void RunAfterFrameWork(std::function<void()> work);
    // Runs once at the end of this frame, before destroyed nodes go.
    void RunAtEndOfFrame(std::function<void()> work);
    // Called at the end of every frame; the desktop draws the tree here.
    void SetRenderHook(std::function<void(App&)> hook) { renderHook = std::move(hook); }

    std::uint64_t FrameCount() const { return clock.FrameCount(); }

private:
    static void RunAll(std::vector<std::function<void()>>& callbacks);

    Clock clock;
    // Before the context: services the context owns may still post work while
    // they shut down, so the queue must outlive them.
    MainThreadQueue queue;
    Context context;
    NodeLifecycle lifecycle;
    AppLifecycleEvents appEvents;
    Tweener tweener;
    SceneManager scenes;
    Input input;
    std::vector<std::function<void()>> afterFrameWork;
    std::vector<std::function<void()>> endOfFrame;
    std::function<void(App&)> renderHook;
};

}  // namespace paigow::engine
