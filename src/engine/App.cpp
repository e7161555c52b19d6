/*
 * Runs the frame loop and ties the engine's parts to one context. Frame advances the clock first,
 * so the later phases read the same new time, then walks through them in a fixed order. Focus,
 * pause and quit reports are posted to the queue and raised when Frame drains it, and callbacks
 * collected for the end of the frame's work are run by RunAll.
 */
#include "engine/App.h"

#include "engine/Log.h"

namespace paigow::engine {

namespace {
Context::Platform WithClock(Context::Platform platform, Clock& clock) {
    platform.clock = &clock;
    return platform;
}
}  // namespace

App::App(Context::Platform platform)
    : context(WithClock(platform, clock)),
      lifecycle(platform.log),
      tweener(clock, context.GetLog()),
      scenes(context, lifecycle, clock, context.GetLog()),
      input(scenes) {
    context.ProvideReference(*this);
    context.ProvideReference(scenes);
    context.ProvideReference(input);
    context.ProvideReference(tweener);
    context.ProvideReference(appEvents);
    context.ProvideReference(queue);
    context.ProvideReference(lifecycle);
}

App::~App() {
    // Every behaviour gets its OnDisable and OnDestroy while the context and
    // everything it holds are still there.
    scenes.UnloadAll();
    // Objects the context owns may look for these while they go.
    context.Remove<App>();
    // Members declared after the context are destroyed before it, so without these removals a
    // lookup from an object the context owns would get a dangling pointer rather than null.
    context.Remove<SceneManager>();
    context.Remove<Input>();
    context.Remove<Tweener>();
    context.Remove<AppLifecycleEvents>();
    context.Remove<MainThreadQueue>();
    context.Remove<NodeLifecycle>();
}

void App::QueueFocus(bool hasFocus) {
    queue.Post([this, hasFocus] { appEvents.RaiseFocus(hasFocus); });
}

void App::QueuePause(bool paused) {
    queue.Post([this, paused] { appEvents.RaisePause(paused); });
}

void App::QueueQuit() {
    queue.Post([this] { appEvents.RaiseQuit(); });
}

void App::RunAfterFrameWork(std::function<void()> work) {
    if (work) afterFrameWork.push_back(std::move(work));
}

void App::RunAtEndOfFrame(std::function<void()> work) {
    if (work) endOfFrame.push_back(std::move(work));
}

void App::RunAll(std::vector<std::function<void()>>& callbacks) {
    // Callbacks asked for while these run wait for the next round.
    std::vector<std::function<void()>> batch;
    // The swap leaves the caller's list empty, so work that adds to it can't disturb the loop.
    batch.swap(callbacks);
    for (auto& work : batch) work();
}

void App::Frame(float unscaledSeconds) {
    clock.Advance(unscaledSeconds);

    queue.Drain();
    input.ProcessEvents();
    scenes.ProcessPendingOperations();

    lifecycle.RunStarts();
    lifecycle.RunUpdates();
    lifecycle.RunSequences();
    tweener.Step();
    lifecycle.RunLateUpdates();
    // Work run here may still add end-of-frame callbacks for this same frame.
    RunAll(afterFrameWork);

    RunAll(endOfFrame);
    lifecycle.FlushDestroys();

    if (renderHook) renderHook(*this);
}

}  // namespace paigow::engine
