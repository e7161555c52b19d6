#pragma once

#include <string_view>

#include "engine/AnimationCurve.h"

namespace paigow::shell {

// The authored easing curves, one per easing, loaded by resource name.
struct LerpEasingScriptable {
    static constexpr std::string_view ResourceName = "LerpEasingScriptable";

    engine::AnimationCurve EaseIn;
    engine::AnimationCurve EaseOut;
    engine::AnimationCurve EaseInAndOut;
    engine::AnimationCurve EaseOvershoot;
    engine::AnimationCurve Linear;

    // The game's copy of the asset (immutable data, built once).
    static const LerpEasingScriptable& Load();
};

}  // namespace paigow::shell
