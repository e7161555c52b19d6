/*
 * Fades a node's alpha in and out on a cosine, one full cycle every CycleSeconds.
 */
#include "economy/shop/SparkleAnim.h"

#include <cmath>
#include <numbers>

#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/Random.h"

namespace paigow::economy {

void SparkleAnim::OnEnable() {
    phase = context().GetRandom().Range(0.0f, 1.0f);
}

void SparkleAnim::Update() {
    phase = std::fmod(phase + context().GetClock().DeltaTime() / CycleSeconds, 1.0f);
    // Phase 0 gives alpha 0, 0.25 gives 0.5, 0.5 gives 1.
    node().SetAlpha(0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * phase));
}

}  // namespace paigow::economy
