/*
 * Reads and writes the stored speed multiplier and sorts it into speed types.
 */
#include "shell/GameSpeed.h"

#include <cmath>

#include "engine/Context.h"
#include "engine/KeyValueStore.h"

namespace paigow::shell {

float GameSpeed::Speed() const {
    const float stored = context.Store().GetFloat(Key, DefaultSpeed);
    return std::isfinite(stored) && stored > 0 ? stored : DefaultSpeed;
}

void GameSpeed::SetSpeed(float value) const {
    context.Store().SetFloat(Key, value);
    // Raised on the shared state, not on this short-lived object, and after the store, so
    // listeners read the new value.
    context.Shared<GameSpeed>().OnSpeedChange.Raise();
}

GameSpeed::SpeedType GameSpeed::CurrentSpeedType() const {
    const float speed = Speed();
    // Smaller is faster, so the smallest bound is tested first: 0.5 reads as Fast, 0.8 as Normal.
    if (speed <= SuperFastMultiplier) return SpeedType::SuperFast;
    if (speed <= FastMultiplier) return SpeedType::Fast;
    return SpeedType::Normal;
}

void GameSpeed::SetCurrentSpeedType(SpeedType type) const {
    SetSpeed(TypeAndMultiplier(type));
}

}  // namespace paigow::shell
