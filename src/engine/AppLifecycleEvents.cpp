/*
 * Remembers the last reported state and raises an event only when a report changes it.
 */
#include "engine/AppLifecycleEvents.h"

namespace paigow::engine {

void AppLifecycleEvents::RaiseFocus(bool hasFocus) {
    if (focus == hasFocus) return;
    // Stored first, so listeners that ask HasFocus() get the new state.
    focus = hasFocus;
    ApplicationFocusEvent.Raise(hasFocus);
}

void AppLifecycleEvents::RaisePause(bool paused) {
    if (pause == paused) return;
    pause = paused;
    ApplicationPauseEvent.Raise(paused);
}

void AppLifecycleEvents::RaiseQuit() {
    if (quit) return;
    quit = true;
    ApplicationQuitEvent.Raise();
}

}  // namespace paigow::engine
