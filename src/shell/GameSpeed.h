#pragma once

#include <string_view>

#include "engine/Event.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::engine {
class Context;
}

namespace paigow::shell {

// How fast the table animates: every scaled duration of the table is its
// time at normal speed times the multiplier. The multiplier is stored on the
// device (and in the cloud save), so the game speed is the same next time.
// Cheap to make: construct one where it is needed.
class GameSpeed {
public:
    enum class SpeedType { Normal = 0, Fast = 1, SuperFast = 2 };

    static constexpr std::string_view Key = save::PlayerPrefKeys::GAME_SPEED;
    static constexpr float SuperFastMultiplier = 0.3f;
    static constexpr float FastMultiplier = 0.6f;
    static constexpr float NormalMultiplier = 1.0f;
    static constexpr float DefaultSpeed = FastMultiplier;

    struct Shared {
        engine::Event<> OnSpeedChange;
    };

    static constexpr float TypeAndMultiplier(SpeedType type) {
        switch (type) {
            case SpeedType::SuperFast:
                return SuperFastMultiplier;
            case SpeedType::Fast:
                return FastMultiplier;
            case SpeedType::Normal:
                break;
        }
        return NormalMultiplier;
    }

    explicit GameSpeed(engine::Context& appContext) : context(appContext) {}

    // A stored value that is not a positive number (a damaged save) reads as
    // the default: a speed of NaN would stall every timed wait of the table.
    float Speed() const;
    void SetSpeed(float value) const;
    SpeedType CurrentSpeedType() const;
    void SetCurrentSpeedType(SpeedType type) const;
    float GetAnimationTime(float seconds) const { return seconds * Speed(); }

private:
    engine::Context& context;
};

}  // namespace paigow::shell
