#pragma once

#include <cstdint>
#include <limits>

namespace paigow::engine {

// The app's source of randomness, injected so tests and tools can fix it.
class Random {
public:
    virtual ~Random() = default;
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) = 0;
    // Uniform float in [minInclusive, maxInclusive].
    virtual float Range(float minInclusive, float maxInclusive) = 0;
    // 64 fresh bits, for seeding generators of their own (each shuffle, say).
    virtual std::uint64_t NextSeed() = 0;
};

// A uniform draw in [0, bound) from a generator of 64-bit words (bound > 0),
// the same on every standard library: std::uniform_int_distribution is each
// library's own, so a seeded deal would differ between the desktop's and the
// browser's builds. Draws at or above the largest multiple of bound are drawn
// again, so every value is equally likely.
template <typename Generator>
std::uint64_t UniformBelow(Generator& generator, std::uint64_t bound) {
    static_assert(Generator::min() == 0 &&
                  Generator::max() == std::numeric_limits<std::uint64_t>::max());
    constexpr std::uint64_t Top = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = Top - Top % bound;
    std::uint64_t draw = generator();
    while (draw >= limit) draw = generator();
    return draw % bound;
}

}  // namespace paigow::engine
