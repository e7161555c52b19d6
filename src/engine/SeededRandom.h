#pragma once

#include <cstdint>
#include <random>

#include "engine/Random.h"

namespace paigow::engine {

// Randomness from a 64-bit Mersenne Twister with a known seed: the same seed
// gives the same shuffles, for tests, tools and replays.
class SeededRandom : public Random {
public:
    explicit SeededRandom(std::uint64_t seed);
    std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) override;
    float Range(float minInclusive, float maxInclusive) override;
    std::uint64_t NextSeed() override;

private:
    std::mt19937_64 engine;
};

}  // namespace paigow::engine
