#pragma once

#include <chrono>

namespace paigow::frontend {

// How often the desktop game draws a frame: as often as the screen refreshes
// while the window is in front, a few times a second while it is behind
// others or minimised. The loop sleeps out what is left of each frame, so a
// frame that had nothing new to show (and was not presented, so no vsync
// held it back) costs almost nothing. With vsync the presenting itself takes
// up the frame and nothing is left to sleep.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    enum class Window { InFront, Behind, Minimised };

    static constexpr int BackgroundFramesPerSecond = 5;
    static constexpr int MinimisedFramesPerSecond = 2;

    // refreshRate in frames per second; anything below 1 counts as 60.
    explicit FramePacer(int refreshRate);

    Clock::duration Interval(Window window) const;
    // When the frame after the one that began at frameStart is due.
    Clock::time_point NextFrame(Clock::time_point frameStart, Window window) const;
    // Sleeps until then (at once when it has passed).
    void WaitForNextFrame(Clock::time_point frameStart, Window window) const;

private:
    int refreshRate;
};

}  // namespace paigow::frontend
