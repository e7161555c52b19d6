#pragma once

namespace paigow::engine {

// A point or an extent on the canvas.
struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Vector2&) const = default;
};

}  // namespace paigow::engine
