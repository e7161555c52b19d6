#pragma once

#include "engine/SeededRandom.h"

namespace paigow::engine {

// The game's randomness on a real device: a generator seeded from the
// operating system's entropy, different on every run.
class SystemRandom final : public SeededRandom {
public:
    SystemRandom();
};

}  // namespace paigow::engine
