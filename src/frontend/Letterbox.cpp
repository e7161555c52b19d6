/*
 * Maps between the centred, y-up canvas and window pixels: the constructor fixes one scale and
 * viewport, and both conversions use them, so ToCanvas undoes ToPixels.
 */
#include "frontend/Letterbox.h"

#include <algorithm>

namespace paigow::frontend {

Letterbox::Letterbox(int windowWidth, int windowHeight) {
    // A minimised window reports no size; keep a usable mapping rather than dividing by it.
    const float width = static_cast<float>(std::max(windowWidth, 1));
    const float height = static_cast<float>(std::max(windowHeight, 1));
    // The tighter side decides, so the whole canvas fits. A 1280 x 720 window gives min(0.656,
    // 0.8) = 0.656, a viewport about 591 pixels high and bars of about 65 above and below.
    scale = std::min(width / CanvasWidth, height / CanvasHeight);
    viewport.w = CanvasWidth * scale;
    viewport.h = CanvasHeight * scale;
    viewport.x = (width - viewport.w) * 0.5f;
    viewport.y = (height - viewport.h) * 0.5f;
}

PixelPoint Letterbox::ToPixels(engine::Vector2 canvasPoint) const {
    return {viewport.x + (canvasPoint.x + CanvasWidth * 0.5f) * scale,
            viewport.y + (CanvasHeight * 0.5f - canvasPoint.y) * scale};
}

engine::Vector2 Letterbox::ToCanvas(PixelPoint pixel) const {
    return {(pixel.x - viewport.x) / scale - CanvasWidth * 0.5f,
            CanvasHeight * 0.5f - (pixel.y - viewport.y) / scale};
}

bool Letterbox::OnCanvas(PixelPoint pixel) const {
    return pixel.x >= viewport.x && pixel.x <= viewport.x + viewport.w && pixel.y >= viewport.y &&
           pixel.y <= viewport.y + viewport.h;
}

}  // namespace paigow::frontend
