/*
 * Checks that focus, pause and quit reach listeners only when the state changes, by having each
 * event append a letter to one string.
 */
#include "engine/AppLifecycleEvents.h"

#include <gtest/gtest.h>

#include <string>

namespace paigow::engine {
namespace {

TEST(AppLifecycleEventsTest, ListenersHearChangesOnly) {
    AppLifecycleEvents events;
    std::string heard;
    events.ApplicationFocusEvent.Subscribe([&](bool focus) { heard += focus ? "F" : "f"; });
    events.OnApplicationPause.Subscribe([&](bool paused) { heard += paused ? "P" : "p"; });
    events.OnApplicationQuit.Subscribe([&] { heard += "Q"; });

    events.RaiseFocus(true);  // the first report passes even though focus is assumed
    events.RaiseFocus(true);
    events.RaisePause(true);
    events.RaiseFocus(false);
    events.RaisePause(true);
    events.RaiseFocus(false);
    events.RaisePause(false);
    events.RaiseFocus(true);
    events.RaiseQuit();
    events.RaiseQuit();
    // Of ten reports six are heard: the repeated focus, pause, blur and quit add nothing, and
    // focus and pause are tracked apart from each other.
    EXPECT_EQ(heard, "FPfpFQ");
    EXPECT_TRUE(events.HasFocus());
    EXPECT_FALSE(events.IsPaused());
    EXPECT_TRUE(events.HasQuit());
}

}  // namespace
}  // namespace paigow::engine
