/*
 * Turns raw 64-bit output into ranged numbers. The methods share one engine, so a seed repeats its
 * results just when the calls come in the same order.
 */
#include "engine/SeededRandom.h"

#include <algorithm>

namespace paigow::engine {

SeededRandom::SeededRandom(std::uint64_t seed) : engine(seed) {}

std::int32_t SeededRandom::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    // An empty or reversed range returns its minimum without advancing the engine.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting: the full range from -2147483648 to 2147483647 spans 4294967295,
    // too much for a signed 32-bit value.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(minInclusive));
    return static_cast<std::int32_t>(static_cast<std::int64_t>(minInclusive) +
                                     static_cast<std::int64_t>(UniformBelow(engine, span)));
}

float SeededRandom::Range(float minInclusive, float maxInclusive) {
    // 53 random bits over 2^53 - 1 steps, so both ends can come up; the
    // arithmetic is in double and clamped so rounding cannot step outside.
    constexpr double steps = 9007199254740991.0;
    // Dropping 11 of the 64 bits leaves 0 to 2^53 - 1, so t runs from 0 to 1 inclusive.
    const double t = static_cast<double>(engine() >> 11) / steps;
    const double low = static_cast<double>(minInclusive);
    const double high = static_cast<double>(maxInclusive);
    const float value = static_cast<float>(low + (high - low) * t);
    // The bounds may come reversed, and clamp needs them in order.
    return std::clamp(value, std::min(minInclusive, maxInclusive),
                      std::max(minInclusive, maxInclusive));
}

std::uint64_t SeededRandom::NextSeed() {
    return engine();
}

}  // namespace paigow::engine
