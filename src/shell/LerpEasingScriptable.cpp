#include "shell/LerpEasingScriptable.h"

namespace paigow::shell {

const LerpEasingScriptable& LerpEasingScriptable::Load() {
    // Keys are (time, value, in-tangent, out-tangent). The ease-in starts flat
    // and leaves at twice the linear speed; the ease-out mirrors it; the
    // overshoot passes 10% beyond the target and settles back.
    static const LerpEasingScriptable asset{
        .EaseIn = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 2.0f}},
        .EaseOut = {{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}},
        .EaseInAndOut = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}},
        .EaseOvershoot = {{0.0f, 0.0f, 0.0f, 0.0f},
                          {0.7f, 1.1f, 0.0f, 0.0f},
                          {1.0f, 1.0f, 0.0f, 0.0f}},
        .Linear = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    return asset;
}

}  // namespace paigow::shell
