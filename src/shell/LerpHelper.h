#pragma once

#include <functional>

#include "engine/AnimationCurve.h"
#include "engine/Sequence.h"
#include "shell/LerpEasing.h"

namespace paigow::shell {

// Frame-driven interpolation and small delays, each a timed sequence that
// does nothing until its owner starts it. They read the scaled frame time of
// the runner that steps them.
class LerpHelper {
public:
    using EachFrame = std::function<void(float)>;
    using Action = std::function<void()>;

    // Progress 0 → 1: eachFrame sees 0 on the first step and 1 on the last,
    // then onDone runs.
    static engine::Sequence Interpolate(float duration, EachFrame eachFrame, Action onDone = {});
    static engine::Sequence Interpolate(float duration, LerpEasing easing, EachFrame eachFrame,
                                        Action onDone = {});
    static engine::Sequence Interpolate(float duration, engine::AnimationCurve curve,
                                        EachFrame eachFrame, Action onDone = {});

    // Progress 1 → 0, ending with eachFrame(0).
    static engine::Sequence InterpolateToZero(float duration, EachFrame eachFrame,
                                              Action onDone = {});
    static engine::Sequence InterpolateToZero(float duration, LerpEasing easing,
                                              EachFrame eachFrame, Action onDone = {});
    static engine::Sequence InterpolateToZero(float duration, engine::AnimationCurve curve,
                                              EachFrame eachFrame, Action onDone = {});

    static engine::Sequence CallAfter(float delay, Action action);
    static engine::Sequence CallAfterOneFrame(Action action);
    static engine::Sequence CallAfterTwoFrames(Action action);
    // Each step: while evaluator() holds, eachFrame and wait a frame; once it
    // fails, onFinished and end.
    static engine::Sequence CallWhile(std::function<bool()> evaluator, Action eachFrame = {},
                                      Action onFinished = {});
    // Ends after that many frames; at once for zero or less.
    static engine::Sequence WaitFrames(int framesToWait);

    // The curve of the easing asset; values outside the enumeration use the
    // in-and-out curve.
    static const engine::AnimationCurve& GetCurveForEaseType(LerpEasing easing);
};

}  // namespace paigow::shell
