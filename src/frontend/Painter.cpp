/*
 * Paints antialiased shapes and text into a float RGBA buffer and hands the result over as an SDL
 * surface. A shape is a signed distance function, negative inside, with a bounding box; the
 * combining functions build new shapes from the distances of others. Fill walks the box, turns
 * distance into coverage and passes each touched pixel to Blend, which Text uses as well, so later
 * calls lie over earlier ones. Release converts the buffer and clears it for the next picture.
 */
#include "frontend/Painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace paigow::frontend {

namespace {
constexpr float kHuge = 1e9f;

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}
}  // namespace

// --- shapes ---

Shape Shape::Circle(float cx, float cy, float radius) {
    return {[=](float x, float y) { return Length(x - cx, y - cy) - radius; }, cx - radius,
            cy - radius, cx + radius, cy + radius};
}

Shape Shape::Ellipse(float cx, float cy, float rx, float ry) {
    return {[=](float x, float y) {
                // k is 1 on the edge, and scaling by the smaller radius makes it an approximate
                // distance, exact only for a circle. With radii 20 and 10, a point 2 beyond the
                // long end has k = 1.1 and reads as 1, so the soft edge is wider there.
                const float k = Length((x - cx) / rx, (y - cy) / ry);
                return (k - 1.0f) * std::min(rx, ry);
            },
            cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape Shape::RoundedRect(float x, float y, float w, float h, float radius) {
    const float hx = w * 0.5f;
    const float hy = h * 0.5f;
    const float cx = x + hx;
    const float cy = y + hy;
    // A radius over half the shorter side would turn the corners inside out; 40 x 20 with radius
    // 50 gets 10, a pill.
    const float r = std::min({radius, hx, hy});
    return {[=](float px, float py) {
                const float qx = std::fabs(px - cx) - hx + r;
                const float qy = std::fabs(py - cy) - hy + r;
                // The first term measures from the corner's centre or a straight side when
                // outside; the second is negative only deep inside, where the nearest side counts.
                return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                       std::min(std::max(qx, qy), 0.0f) - r;
            },
            x, y, x + w, y + h};
}

Shape Shape::Segment(float ax, float ay, float bx, float by, float thickness) {
    const float r = thickness * 0.5f;
    return {[=](float px, float py) {
                const float dx = bx - ax;
                const float dy = by - ay;
                // The floor keeps a segment of no length from dividing by zero; it becomes a dot
                // of the given thickness.
                const float lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
                const float t =
                    std::clamp(((px - ax) * dx + (py - ay) * dy) / lengthSquared, 0.0f, 1.0f);
                return Length(px - ax - dx * t, py - ay - dy * t) - r;
            },
            std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r};
}

// Takes x, y pairs and closes the outline itself; an odd last value is ignored. With no points the
// distance stays huge, so nothing is painted.
Shape Shape::Polygon(std::vector<float> xy) {
    Shape shape;
    shape.left = shape.top = kHuge;
    shape.right = shape.bottom = -kHuge;
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        shape.left = std::min(shape.left, xy[i]);
        shape.right = std::max(shape.right, xy[i]);
        shape.top = std::min(shape.top, xy[i + 1]);
        shape.bottom = std::max(shape.bottom, xy[i + 1]);
    }
    // The points are moved into the function, so the bounds have to be taken from them first.
    shape.distance = [points = std::move(xy)](float px, float py) {
        const std::size_t n = points.size() / 2;
        float best = kHuge;
        bool inside = false;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = points[2 * i], yi = points[2 * i + 1];
            const float xj = points[2 * j], yj = points[2 * j + 1];
            const float ex = xj - xi, ey = yj - yi;
            const float wx = px - xi, wy = py - yi;
            const float t =
                std::clamp((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-6f), 0.0f, 1.0f);
            best = std::min(best, Length(wx - ex * t, wy - ey * t));
            // Even-odd rule: each edge crossed by a ray to the right flips inside, so areas
            // overlapped twice are holes. The first test also rules out level edges, which would
            // divide by zero.
            if (((yi > py) != (yj > py)) && (px < (xj - xi) * (py - yi) / (yj - yi) + xi))
                inside = !inside;
        }
        return inside ? -best : best;
    };
    return shape;
}

// The band straddles the old boundary: width 4 reaches 2 inward and 2 outward, so the bounds grow
// by half the width.
Shape Shape::Outline(const Shape& shape, float width) {
    const float half = width * 0.5f;
    return {
        [inner = shape.distance, half](float x, float y) { return std::fabs(inner(x, y)) - half; },
        shape.left - half, shape.top - half, shape.right + half, shape.bottom + half};
}

Shape Shape::Union(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](float x, float y) {
                return std::min(da(x, y), db(x, y));
            },
            std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Negating b's distance swaps its inside and outside. Cutting can't enlarge a, so a's bounds still
// hold.
Shape Shape::Subtract(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](float x, float y) {
                return std::max(da(x, y), -db(x, y));
            },
            a.left, a.top, a.right, a.bottom};
}

// Shapes that don't meet give bounds with right before left or bottom before top; the distance
// stays positive there, so Fill paints nothing.
Shape Shape::Intersect(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](float x, float y) {
                return std::max(da(x, y), db(x, y));
            },
            std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// --- painter ---

Painter::Painter(int w, int h)
    : width(std::max(w, 1)),
      height(std::max(h, 1)),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0.0f) {}

Painter::~Painter() = default;

engine::Color Painter::Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

engine::Color Painter::Shade(engine::Color c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// Source-over with colours not multiplied by alpha, hence the division by outA. On an empty pixel
// keep is 0 and the colour goes in unchanged; half-opaque paint over an opaque pixel averages the
// two. The position isn't checked here: callers must stay within the buffer.
void Painter::Blend(int x, int y, engine::Color color, float coverage) {
    const float sa = std::clamp(color.a * coverage, 0.0f, 1.0f);
    // Besides saving work, this keeps outA above zero for the divisions below.
    if (sa <= 0) return;
    float* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       4];
    const float da = p[3];
    const float outA = sa + da * (1 - sa);
    const float keep = da * (1 - sa);
    p[0] = (color.r * sa + p[0] * keep) / outA;
    p[1] = (color.g * sa + p[1] * keep) / outA;
    p[2] = (color.b * sa + p[2] * keep) / outA;
    p[3] = outA;
}

void Painter::Fill(const Shape& shape, engine::Color color) {
    Fill(shape, [color](float, float) { return color; });
}

void Painter::Fill(const Shape& shape, const Paint& paint) {
    // The soft edge reaches half a pixel past the shape, so the box gets a pixel of margin before
    // it is cut to the buffer.
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.left)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.top)) - 1);
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(shape.right)) + 1);
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(shape.bottom)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Distance is sampled at the pixel's centre. For a right edge at x = 10.25, pixel 10
            // is sampled at 10.5, a distance of 0.25, and gets a coverage of 0.25; pixel 9 is
            // full.
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // One pixel of soft edge: coverage falls from 1 to 0 across the boundary.
            const float coverage = std::clamp(0.5f - shape.distance(px, py), 0.0f, 1.0f);
            if (coverage > 0) Blend(x, y, paint(px, py), coverage);
        }
    }
}

void Painter::MeasureText(std::string_view utf8, TTF_Font* font, int& w, int& h) {
    w = h = 0;
    if (font == nullptr || utf8.empty()) return;
    // The copy supplies the terminating zero that SDL_ttf needs and a string_view may lack.
    TTF_SizeUTF8(font, std::string(utf8).c_str(), &w, &h);
}

void Painter::Text(std::string_view utf8, TTF_Font* font, engine::Color color, float cx, float cy,
                   bool upsideDown) {
    if (font == nullptr || utf8.empty()) return;
    // Drawn in white because only the alpha is used, as coverage; the colour comes in through
    // Blend.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, std::string(utf8).c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) return;
    // A fixed format guarantees that alpha is the top byte of each pixel, as the loop below reads
    // it.
    SDL_Surface* glyphs = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (glyphs == nullptr) return;
    SDL_LockSurface(glyphs);
    // Whole-pixel placement keeps glyph edges as sharp as they were rendered, at the cost of up to
    // half a pixel off centre.
    const int left = static_cast<int>(std::lround(cx - static_cast<float>(glyphs->w) * 0.5f));
    const int top = static_cast<int>(std::lround(cy - static_cast<float>(glyphs->h) * 0.5f));
    for (int y = 0; y < glyphs->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const unsigned char*>(glyphs->pixels) + y * glyphs->pitch);
        for (int x = 0; x < glyphs->w; ++x) {
            const float coverage = static_cast<float>(row[x] >> 24) / 255.0f;
            // Mirroring both axes is a half turn, not a reflection, so the letters stay readable
            // when the picture is turned round.
            const int tx = left + (upsideDown ? glyphs->w - 1 - x : x);
            const int ty = top + (upsideDown ? glyphs->h - 1 - y : y);
            if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
            Blend(tx, ty, color, coverage);
        }
    }
    SDL_UnlockSurface(glyphs);
    SDL_FreeSurface(glyphs);
}

// The caller owns the surface and must free it. On failure it returns null and the painting is
// kept; on success the buffer is transparent again at the same size.
SDL_Surface* Painter::Release() {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    SDL_LockSurface(surface);
    // Rounded by adding a half: lround for every channel costs more than the copy.
    const auto byte = [](float v) {
        return static_cast<Uint32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface->pixels) +
                                              y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            const float* p =
                &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        4];
            // The buffer holds red, green, blue, alpha; ARGB8888 wants alpha in the top byte, then
            // red, green and blue.
            row[x] = byte(p[3]) << 24 | byte(p[0]) << 16 | byte(p[1]) << 8 | byte(p[2]);
        }
    }
    SDL_UnlockSurface(surface);
    pixels.assign(pixels.size(), 0.0f);
    return surface;
}

}  // namespace paigow::frontend
