#include "engine/SeededRandom.h"

#include <algorithm>

namespace paigow::engine {

SeededRandom::SeededRandom(std::uint64_t seed) : engine(seed) {}

std::int32_t SeededRandom::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<std::int32_t> pick(minInclusive, maxExclusive - 1);
    return pick(engine);
}

float SeededRandom::Range(float minInclusive, float maxInclusive) {
    // 53 random bits over 2^53 - 1 steps, so both ends can come up; the
    // arithmetic is in double and clamped so rounding cannot step outside.
    constexpr double steps = 9007199254740991.0;
    const double t = static_cast<double>(engine() >> 11) / steps;
    const double low = static_cast<double>(minInclusive);
    const double high = static_cast<double>(maxInclusive);
    const float value = static_cast<float>(low + (high - low) * t);
    return std::clamp(value, std::min(minInclusive, maxInclusive),
                      std::max(minInclusive, maxInclusive));
}

std::uint64_t SeededRandom::NextSeed() {
    return engine();
}

}  // namespace paigow::engine
