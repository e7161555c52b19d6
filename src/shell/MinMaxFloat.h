#pragma once

#include "engine/Random.h"

namespace paigow::shell {

// A random wait between Min and Max seconds, counted down frame by frame by
// its owner (idle animations, say). Frame time and randomness are passed in
// by the owner, which has them from its context.
class MinMaxFloat {
public:
    float Min = 0.0f;
    float Max = 0.0f;
    float curVal = 0.0f;  // seconds left of the current wait

    MinMaxFloat() = default;
    MinMaxFloat(float min, float max) : Min(min), Max(max) {}

    float ValueInRange(engine::Random& random) const { return random.Range(Min, Max); }

    // True when the wait is over (and a new one is drawn); otherwise counts
    // the frame off the current wait.
    bool WaitBounds(float frameTime, engine::Random& random) {
        if (curVal <= 0.0f) {
            curVal = ValueInRange(random);
            return true;
        }
        curVal -= frameTime;
        return false;
    }
    void ResetWait(engine::Random& random) { curVal = ValueInRange(random); }
    void SkipWait() { curVal = 0.0f; }
    void AddWait(float seconds) { curVal += seconds; }
    void ReduceWait(float frameTime) { curVal -= frameTime * Min; }
};

}  // namespace paigow::shell
