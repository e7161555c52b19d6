#pragma once

#include "engine/Behaviour.h"

namespace paigow::economy {

// A decorative sparkle that twinkles by its alpha. Each starts at a random
// point of its cycle, so that several sparkles do not blink in step.
class SparkleAnim final : public engine::Behaviour {
public:
    static constexpr float CycleSeconds = 1.5f;

    // Where in the cycle it is, 0..1.
    float phase = 0;

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace paigow::economy
