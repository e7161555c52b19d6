/*
 * Builds the timed sequences that other code runs for interpolation, delays and per-frame polling.
 * All interpolations end up in Progress: the plain ones pass Identity as the shape, the curve ones
 * wrap their curve with Shape, and the easing ones first look the curve up and then await the
 * curve version. Callbacks are optional throughout and are tested before each call. The sequences
 * own their arguments, because they run on after the call that made them has returned.
 */
#include "shell/LerpHelper.h"

#include <utility>

#include "engine/Clock.h"
#include "shell/LerpEasingScriptable.h"

namespace paigow::shell {

namespace {
// How far one frame moves the progress; a non-positive duration ends at once.
float StepOf(const engine::Clock& clock, float duration) {
    // The test also keeps the division away from zero. With a positive duration, a frame time of 0
    // gives a step of 0, so the progress stands still.
    return duration > 0.0f ? clock.DeltaTime() / duration : 1.0f;
}
void Call(const LerpHelper::EachFrame& f, float t) {
    if (f) f(t);
}

// The one loop behind every interpolation: progress runs from 0 up to 1 (or
// from 1 down to 0) by frame time over duration; eachFrame sees the shaped
// progress, and the last call sees the end value exactly.
engine::Sequence Progress(float duration, bool towardZero, std::function<float(float)> shape,
                          LerpHelper::EachFrame eachFrame, LerpHelper::Action onDone) {
    const engine::Clock& clock = co_await engine::CurrentClock{};
    float t = towardZero ? 1.0f : 0.0f;
    // The start value is shown before the first wait, so even a zero duration makes two calls: the
    // start now and the end one frame later.
    Call(eachFrame, shape(t));
    co_await engine::NextFrame{};
    for (;;) {
        // Worked out anew each frame because frame times vary. With a duration of 1 s and frames
        // of 0.25 s, eachFrame is called for progress 0, 0.25, 0.5, 0.75 and finally 1.
        const float step = StepOf(clock, duration);
        t += towardZero ? -step : step;
        // Leaves before the call, so a step past the end, such as 1.1, never reaches the shape.
        if (towardZero ? t <= 0.0f : t >= 1.0f) break;
        Call(eachFrame, shape(t));
        co_await engine::NextFrame{};
    }
    // Going down ends on a literal 0 whatever the curve holds there; going up ends on the curve's
    // own value at 1.
    Call(eachFrame, towardZero ? 0.0f : shape(1.0f));
    if (onDone) onDone();
}

float Identity(float t) {
    return t;
}
// The lambda owns its curve, so the shape stays valid while the sequence runs. Results may leave
// the 0 to 1 range: the overshoot curve reaches 1.1 at progress 0.7.
std::function<float(float)> Shape(engine::AnimationCurve curve) {
    return [curve = std::move(curve)](float t) { return curve.Evaluate(t); };
}
}  // namespace

engine::Sequence LerpHelper::Interpolate(float duration, EachFrame eachFrame, Action onDone) {
    return Progress(duration, false, Identity, std::move(eachFrame), std::move(onDone));
}

engine::Sequence LerpHelper::Interpolate(float duration, engine::AnimationCurve curve,
                                         EachFrame eachFrame, Action onDone) {
    return Progress(duration, false, Shape(std::move(curve)), std::move(eachFrame),
                    std::move(onDone));
}

engine::Sequence LerpHelper::Interpolate(float duration, LerpEasing easing, EachFrame eachFrame,
                                         Action onDone) {
    // The curve is copied out of the shared asset into the inner sequence. Keeping that sequence
    // in a local holds it alive in this coroutine until the await has finished.
    engine::Sequence curved =
        Interpolate(duration, GetCurveForEaseType(easing), std::move(eachFrame), std::move(onDone));
    co_await curved;
}

engine::Sequence LerpHelper::InterpolateToZero(float duration, EachFrame eachFrame, Action onDone) {
    return Progress(duration, true, Identity, std::move(eachFrame), std::move(onDone));
}

engine::Sequence LerpHelper::InterpolateToZero(float duration, engine::AnimationCurve curve,
                                               EachFrame eachFrame, Action onDone) {
    return Progress(duration, true, Shape(std::move(curve)), std::move(eachFrame),
                    std::move(onDone));
}

engine::Sequence LerpHelper::InterpolateToZero(float duration, LerpEasing easing,
                                               EachFrame eachFrame, Action onDone) {
    // The easing is applied to the falling progress, so the curve is read from 1 back to 0: an
    // ease-in curve starts at its steep end here.
    engine::Sequence curved = InterpolateToZero(duration, GetCurveForEaseType(easing),
                                                std::move(eachFrame), std::move(onDone));
    co_await curved;
}

engine::Sequence LerpHelper::CallAfter(float delay, Action action) {
    co_await engine::Seconds{delay};
    if (action) action();
}

engine::Sequence LerpHelper::CallAfterOneFrame(Action action) {
    co_await engine::NextFrame{};
    if (action) action();
}

engine::Sequence LerpHelper::CallAfterTwoFrames(Action action) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (action) action();
}

engine::Sequence LerpHelper::CallWhile(std::function<bool()> evaluator, Action eachFrame,
                                       Action onFinished) {
    for (;;) {
        // Tested before eachFrame, so a condition that fails at the start runs onFinished without
        // a single eachFrame. An empty evaluator counts as failed, which also avoids calling an
        // empty std::function.
        if (!evaluator || !evaluator()) {
            if (onFinished) onFinished();
            co_return;
        }
        if (eachFrame) eachFrame();
        co_await engine::NextFrame{};
    }
}

engine::Sequence LerpHelper::WaitFrames(int framesToWait) {
    for (int counter = 0; counter < framesToWait; ++counter) co_await engine::NextFrame{};
}

// The reference points into a static asset, so it stays valid after the call.
const engine::AnimationCurve& LerpHelper::GetCurveForEaseType(LerpEasing easing) {
    const LerpEasingScriptable& asset = LerpEasingScriptable::Load();
    switch (easing) {
        case LerpEasing::EaseIn:
            return asset.EaseIn;
        case LerpEasing::EaseOut:
            return asset.EaseOut;
        case LerpEasing::EaseOvershoot:
            return asset.EaseOvershoot;
        case LerpEasing::Linear:
            return asset.Linear;
        // Shares the return below with values outside the enumeration.
        case LerpEasing::EaseInAndOut:
            break;
    }
    return asset.EaseInAndOut;
}

}  // namespace paigow::shell
