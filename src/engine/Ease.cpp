/*
 * Turns the linear progress of a tween into eased progress, with a formula for each curve.
 * Evaluate deals with both ends and hands only values strictly between 0 and 1 to Curve, whose
 * formulas rely on that: some miss 0 or 1 by a little at the ends, and some roots and powers would
 * be NaN beyond them. Name and FromName translate by position, so EaseType and kNames must keep
 * the same order.
 */
#include "engine/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace paigow::engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // about 10 % overshoot
constexpr float kElasticPeriod = 0.3f;

float Power(float base, float exponent) {
    return std::pow(base, exponent);
}

// Four arcs of the same parabola, each shallower than the last. As 7.5625 is 2.75 squared, the
// first reaches 1 at t = 1 / 2.75; the next dips to 0.75 and is back at 0.25 + 0.75 = 1 at 2 /
// 2.75, so the pieces join without a jump.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

// The shift s of a quarter period puts the sine at -1 when t is 1, so the curve ends at 1. With a
// period of 0.3 about -0.0005 is left over at t = 0, which Evaluate hides.
float InElastic(float t, float period) {
    const float s = period / 4.0f;
    const float u = t - 1.0f;
    return -(Power(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / period));
}

float OutElastic(float t, float period) {
    const float s = period / 4.0f;
    return Power(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period) + 1.0f;
}

// A sine that speeds up while the power of 1 - t damps it, laid over plain progress. Above t = 1
// the power would have a negative base and give NaN.
float Spring(float t) {
    return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * Power(1.0f - t, 2.2f) + t) *
           (1.0f + 1.2f * (1.0f - t));
}

// Progress for 0 < t < 1; the ends are fixed by Evaluate.
float Curve(EaseType type, float t) {
    switch (type) {
        case EaseType::EaseInQuad:
            return t * t;
        case EaseType::EaseOutQuad:
            return -t * (t - 2.0f);
        case EaseType::EaseInOutQuad:
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case EaseType::EaseInCubic:
            return t * t * t;
        case EaseType::EaseOutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case EaseType::EaseInOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case EaseType::EaseInQuart:
            return t * t * t * t;
        case EaseType::EaseOutQuart: {
            const float u = t - 1.0f;
            // An even power loses the sign of u, so it is subtracted from 1 here, where the cubic
            // and quintic curves add.
            return 1.0f - u * u * u * u;
        }
        case EaseType::EaseInOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 1.0f - 0.5f * u * u * u * u;
        }
        case EaseType::EaseInQuint:
            return t * t * t * t * t;
        case EaseType::EaseOutQuint: {
            const float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case EaseType::EaseInOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u * u * u + 1.0f;
        }
        case EaseType::EaseInSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case EaseType::EaseOutSine:
            return std::sin(t * kPi / 2.0f);
        case EaseType::EaseInOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case EaseType::EaseInExpo:
            // Close to t = 0 this is still 2^-10, about 0.001, rather than 0.
            return Power(2.0f, 10.0f * (t - 1.0f));
        case EaseType::EaseOutExpo:
            return 1.0f - Power(2.0f, -10.0f * t);
        case EaseType::EaseInOutExpo:
            return t < 0.5f ? 0.5f * Power(2.0f, 10.0f * (2.0f * t - 1.0f))
                            : 0.5f * (2.0f - Power(2.0f, -10.0f * (2.0f * t - 1.0f)));
        case EaseType::EaseInCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case EaseType::EaseOutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case EaseType::EaseInOutCirc: {
            const float u = 2.0f * t;
            if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
            const float v = u - 2.0f;
            return 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
        }
        case EaseType::Linear:
            return t;
        case EaseType::Spring:
            return Spring(t);
        case EaseType::EaseInBounce:
            return InBounce(t);
        case EaseType::EaseOutBounce:
            return OutBounce(t);
        case EaseType::EaseInOutBounce:
            return t < 0.5f ? InBounce(2.0f * t) * 0.5f : OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
        case EaseType::EaseInBack:
            // Negative until t passes 1.70158 / 2.70158, about 0.63: at t = 0.5 it is 0.25 *
            // (1.35079 - 1.70158), about -0.088.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case EaseType::EaseOutBack: {
            const float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case EaseType::EaseInOutBack: {
            // The curve is halved below, which would halve the overshoot too; the larger s brings
            // it back to about 10 %.
            const float s = kBack * 1.525f;
            const float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            const float v = u - 2.0f;
            return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
        }
        case EaseType::EaseInElastic:
            return InElastic(t, kElasticPeriod);
        case EaseType::EaseOutElastic:
            return OutElastic(t, kElasticPeriod);
        case EaseType::EaseInOutElastic: {
            const float period = kElasticPeriod * 1.5f;
            const float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * InElastic(u, period);
            // OutElastic starts at 0, so this half starts at 0.5 * (0 - 1) + 1 = 0.5, where the
            // first half ends.
            return 0.5f * (OutElastic(u - 1.0f, period) - 1.0f) + 1.0f;
        }
    }
    // Reached only for a value that is no named ease, which then moves linearly.
    return t;
}
}  // namespace

// NaN gives 0 as well, because the first test is written as a negated t > 0.
float Ease::Evaluate(EaseType type, float t) {
    // The ends are exact, so a finished tween lands on its target and the
    // exponential curves start at rest.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Curve(type, t);
}

std::string_view Ease::Name(EaseType type) {
    // A value outside the enum makes at() throw std::out_of_range.
    return kNames.at(static_cast<std::size_t>(type));
}

std::optional<EaseType> Ease::FromName(std::string_view name) {
    const auto it = std::find(kNames.begin(), kNames.end(), name);
    if (it == kNames.end()) return std::nullopt;
    return static_cast<EaseType>(it - kNames.begin());
}

}  // namespace paigow::engine
