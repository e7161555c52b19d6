#pragma once

#include <optional>

#include "engine/Event.h"

namespace paigow::engine {

// The app's focus, pause and quit notifications, relayed from the platform
// to whoever listens. One per app run, kept in its Context.
class AppLifecycleEvents {
public:
    AppLifecycleEvents() = default;
    AppLifecycleEvents(const AppLifecycleEvents&) = delete;
    AppLifecycleEvents& operator=(const AppLifecycleEvents&) = delete;

    Event<bool> ApplicationFocusEvent;  // true: the app gained focus
    Event<bool> ApplicationPauseEvent;  // true: the app went to the background
    Event<> ApplicationQuitEvent;
    // The same events under the engine's own callback names.
    Event<bool>& OnApplicationFocus = ApplicationFocusEvent;
    Event<bool>& OnApplicationPause = ApplicationPauseEvent;
    Event<>& OnApplicationQuit = ApplicationQuitEvent;

    // Called by the platform. A repeat of the current focus or pause state is
    // not passed on, so listeners see changes only; the first report always is.
    void RaiseFocus(bool hasFocus);
    void RaisePause(bool paused);
    // Passed on once; later calls do nothing.
    void RaiseQuit();

    // The last reported states (focused and running before any report).
    bool HasFocus() const { return focus.value_or(true); }
    bool IsPaused() const { return pause.value_or(false); }
    bool HasQuit() const { return quit; }

private:
    std::optional<bool> focus;
    std::optional<bool> pause;
    bool quit = false;
};

}  // namespace paigow::engine
