#pragma once

#include <initializer_list>
#include <vector>

namespace paigow::engine {

// An authored curve: keyframes joined by cubic Hermite segments, as the
// engine's animation curves are. Outside the first and last key the curve
// holds the end values.
class AnimationCurve {
public:
    struct Key {
        float time;
        float value;
        float inTangent;
        float outTangent;
    };

    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Key> keyList) : keys(keyList) {}

    float Evaluate(float t) const;
    const std::vector<Key>& Keys() const { return keys; }

private:
    std::vector<Key> keys;
};

}  // namespace paigow::engine
