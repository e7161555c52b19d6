#pragma once

namespace paigow::engine {

// What the game asks of the screen it runs on. The game sets these; the
// platform honours them (the desktop keeps its screen saver off and paces its
// frames to the target). Reached as context.Service<engine::ScreenSettings>().
struct ScreenSettings {
    // The screen never dims or sleeps while the game runs.
    bool keepAwake = false;
    // More than one finger at a time is taken as input.
    bool multiTouch = true;
    // Frames per second the game wants; 0: as the platform likes.
    int targetFrameRate = 0;
};

}  // namespace paigow::engine
