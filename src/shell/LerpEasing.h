#pragma once

namespace paigow::shell {

// The easing curves a timed interpolation can follow.
enum class LerpEasing { EaseIn = 0, EaseOut = 1, EaseInAndOut = 2, EaseOvershoot = 3, Linear = 4 };

}  // namespace paigow::shell
