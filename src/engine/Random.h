#pragma once

#include <cstdint>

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

}  // namespace paigow::engine
