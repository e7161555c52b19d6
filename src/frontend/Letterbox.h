#pragma once

#include "engine/Vector2.h"

namespace paigow::frontend {

// A point or a rectangle in window pixels (y grows downwards).
struct PixelPoint {
    float x = 0;
    float y = 0;
};

struct PixelRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Fits the game's 1950 x 900 canvas (origin at its centre, y up) into a window
// of any size: uniformly scaled, centred, with bars on the sides that are too long.
class Letterbox {
public:
    static constexpr float CanvasWidth = 1950;
    static constexpr float CanvasHeight = 900;

    Letterbox(int windowWidth, int windowHeight);

    float Scale() const { return scale; }
    // The part of the window the canvas covers.
    PixelRect Viewport() const { return viewport; }

    PixelPoint ToPixels(engine::Vector2 canvasPoint) const;
    engine::Vector2 ToCanvas(PixelPoint pixel) const;
    // Whether a window pixel falls on the canvas rather than on a bar.
    bool OnCanvas(PixelPoint pixel) const;

private:
    float scale = 1;
    PixelRect viewport;
};

}  // namespace paigow::frontend
