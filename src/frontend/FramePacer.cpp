/*
 * Turns the window's state into the time one frame may take, and sleeps until a frame's start plus
 * that time.
 */
#include "frontend/FramePacer.h"

#include <thread>

namespace paigow::frontend {

// Keeps the divisor in Interval above zero.
FramePacer::FramePacer(int rate) : refreshRate(rate >= 1 ? rate : 60) {}

FramePacer::Clock::duration FramePacer::Interval(Window window) const {
    int perSecond = refreshRate;
    if (window == Window::Behind) perSecond = BackgroundFramesPerSecond;
    if (window == Window::Minimised) perSecond = MinimisedFramesPerSecond;
    // Converted to clock ticks before dividing, because a whole second divided by 60 in seconds
    // would be 0. With nanosecond ticks, 60 frames give 16666666.
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / perSecond;
}

FramePacer::Clock::time_point FramePacer::NextFrame(Clock::time_point frameStart,
                                                    Window window) const {
    return frameStart + Interval(window);
}

void FramePacer::WaitForNextFrame(Clock::time_point frameStart, Window window) const {
    std::this_thread::sleep_until(NextFrame(frameStart, window));
}

}  // namespace paigow::frontend
