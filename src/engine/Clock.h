#pragma once

#include <cstdint>

namespace paigow::engine {

// Frame time of the running app. The frame loop is given each frame's real
// duration from outside (the desktop measures it, tests step exact values);
// game code reads the scaled time, which the time scale slows or stops.
class Clock {
public:
    // Starts a new frame that lasted unscaledSeconds of real time.
    void Advance(float unscaledSeconds) {
        unscaledDelta = unscaledSeconds < 0 ? 0.0f : unscaledSeconds;
        delta = unscaledDelta * timeScale;
        unscaledTime += static_cast<double>(unscaledDelta);
        time += static_cast<double>(delta);
        ++frameCount;
    }

    float DeltaTime() const { return delta; }
    float UnscaledDeltaTime() const { return unscaledDelta; }
    double Time() const { return time; }
    double UnscaledTime() const { return unscaledTime; }
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale) { timeScale = scale < 0 ? 0.0f : scale; }
    // Number of frames begun so far; 0 before the first frame.
    std::uint64_t FrameCount() const { return frameCount; }

private:
    float delta = 0;
    float unscaledDelta = 0;
    double time = 0;
    double unscaledTime = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;
};

}  // namespace paigow::engine
