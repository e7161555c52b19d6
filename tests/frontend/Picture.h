#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/Color.h"
#include "engine/Rect.h"
#include "frontend/Letterbox.h"

namespace paigow::testsupport {

// A screenshot read back for checking what a player would see.
class Picture {
public:
    explicit Picture(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (loaded == nullptr) throw std::runtime_error("cannot read " + file.string());
        surface.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(loaded);
    }
    // Takes over a surface the code under test made.
    explicit Picture(SDL_Surface* owned) {
        if (owned == nullptr) throw std::runtime_error("no picture");
        surface.reset(SDL_ConvertSurfaceFormat(owned, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(owned);
    }

    int Width() const { return surface->w; }
    int Height() const { return surface->h; }

    engine::Color At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }

    // The share of pixels inside a canvas rectangle (shrunk by inset on each
    // side, in canvas units) that pass the test.
    template <typename Test>
    float ShareIn(const engine::Rect& canvasRect, float inset, Test test) const {
        const frontend::Letterbox box(Width(), Height());
        const frontend::PixelPoint a =
            box.ToPixels({canvasRect.xMin + inset, canvasRect.yMax - inset});
        const frontend::PixelPoint b =
            box.ToPixels({canvasRect.xMax - inset, canvasRect.yMin + inset});
        int total = 0;
        int passed = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                if (x < 0 || y < 0 || x >= Width() || y >= Height()) continue;
                ++total;
                if (test(At(x, y))) ++passed;
            }
        }
        return total == 0 ? 0.0f : static_cast<float>(passed) / static_cast<float>(total);
    }

    // How many pixels inside a canvas rectangle pass the test.
    template <typename Test>
    int CountIn(const engine::Rect& canvasRect, Test test) const {
        const frontend::Letterbox box(Width(), Height());
        const frontend::PixelPoint a = box.ToPixels({canvasRect.xMin, canvasRect.yMax});
        const frontend::PixelPoint b = box.ToPixels({canvasRect.xMax, canvasRect.yMin});
        int passed = 0;
        for (int y = std::max(0, static_cast<int>(a.y));
             y < std::min(Height(), static_cast<int>(b.y)); ++y) {
            for (int x = std::max(0, static_cast<int>(a.x));
                 x < std::min(Width(), static_cast<int>(b.x)); ++x) {
                if (test(At(x, y))) ++passed;
            }
        }
        return passed;
    }

    static bool Near(engine::Color a, engine::Color b, float tolerance = 0.12f) {
        return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance &&
               std::fabs(a.b - b.b) < tolerance;
    }
    // Card paper: bright and nearly grey.
    static bool Paper(engine::Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.8f; }
    // The table's felt, green or blue: a cool colour, far from card paper.
    static bool Felt(engine::Color c) { return std::max(c.g, c.b) > c.r + 0.1f && !Paper(c); }

private:
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> surface;
};

}  // namespace paigow::testsupport
