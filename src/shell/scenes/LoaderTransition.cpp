/*
 * Fades its node's alpha in at Start and out on request, raising an event at the end of each fade
 * that moves the scene switch on.
 */
#include "shell/scenes/LoaderTransition.h"

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Node.h"

namespace paigow::shell {

void LoaderTransition::Start() {
    node().SetAlpha(0);
    Play(LoadStartAnim);
}

void LoaderTransition::Play(std::string_view animation) {
    if (running) StopSequence(running);
    if (animation == LoadStartAnim) {
        running = StartSequence(Fade(1, OpenSeconds, OnLoadStartDone));
    } else if (animation == LoadEndAnim) {
        running = StartSequence(Fade(0, CloseSeconds, OnLoadFinishDone));
    }
}

engine::Sequence LoaderTransition::Fade(float to, float seconds, engine::Event<>& whenDone) {
    const engine::Clock& clock = co_await engine::CurrentClock{};
    // Starting from the current alpha lets a fade that replaces another continue without a jump.
    const float from = node().Alpha();
    float elapsed = 0;
    while (elapsed < seconds) {
        co_await engine::NextFrame{};
        elapsed += clock.UnscaledDeltaTime();
        node().SetAlpha(from + (to - from) * std::min(1.0f, elapsed / seconds));
    }
    // Cleared before the event, so a listener calling Play does not stop the sequence that is
    // calling it.
    running = {};
    whenDone.Raise();
}

}  // namespace paigow::shell
