#pragma once

#include <cstdint>

struct SDL_Surface;

namespace paigow::frontend {

// Makes a picture of the art at the pixel size it is shown at: each screen
// pixel averages the art's pixels it covers (or blends its nearest two when
// the art is smaller), in premultiplied alpha so edges do not darken. A
// nine-slice picture keeps its corners square: they scale by the corner
// size alone, the edges stretch one way and the middle both.
class PictureScaler {
public:
    struct Request {
        int width = 0;
        int height = 0;
        // Nine-slice: the corner's side in the art's pixels and on screen; 0 for a plain picture.
        int slicePixels = 0;
        int sliceOnScreen = 0;
        // Multiplies the channels (0xRRGGBBAA): a constant tint drawn in.
        std::uint32_t tint = 0xFFFFFFFF;
    };

    // The picture of the art (ARGB8888) in ARGB8888 (the caller frees it), or
    // null when the sizes make none.
    static SDL_Surface* Scale(SDL_Surface* art, const Request& request);
};

}  // namespace paigow::frontend
