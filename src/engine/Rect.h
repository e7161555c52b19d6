#pragma once

#include "engine/Vector2.h"

namespace paigow::engine {

// An axis-aligned rectangle on the canvas (y grows upwards, origin at the centre).
struct Rect {
    float xMin = 0;
    float yMin = 0;
    float xMax = 0;
    float yMax = 0;

    constexpr bool Contains(Vector2 p) const {
        return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax;
    }
    constexpr Vector2 Center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
    constexpr float Width() const { return xMax - xMin; }
    constexpr float Height() const { return yMax - yMin; }
};

}  // namespace paigow::engine
