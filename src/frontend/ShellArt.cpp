/*
 * Draws each picture into a Painter of fixed size by filling shapes from back to front, then
 * returns what Release gives. Nearly every solid shape has a translucent black copy a few pixels
 * lower, filled first as its shadow. Gradients are functions of the pixel position, mostly y
 * divided by the picture's height. The sizes and centres are tuned to each other, so changing a
 * canvas means moving its shapes too.
 */
#include "frontend/ShellArt.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "frontend/FontSet.h"
#include "frontend/Painter.h"
#include "frontend/TableArt.h"

namespace paigow::frontend {

namespace {

constexpr engine::Color kGold{0.95f, 0.80f, 0.40f, 1};
constexpr engine::Color kDeepGold{0.78f, 0.56f, 0.16f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

// Ten corners, 36 degrees apart, alternate between the outer and inner radius, starting straight
// up. For (64, 68, 60, 25) the first is the tip at (64, 8) and the second the notch near (78.7,
// 47.8). The result is x, y pairs in drawing order.
std::vector<float> StarPoints(float cx, float cy, float outer, float inner) {
    std::vector<float> xy;
    for (int i = 0; i < 10; ++i) {
        const float radius = i % 2 == 0 ? outer : inner;
        const float angle =
            -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
        xy.push_back(cx + radius * std::cos(angle));
        xy.push_back(cy + radius * std::sin(angle));
    }
    return xy;
}

}  // namespace

SDL_Surface* ShellArt::Star(bool lit) const {
    Painter p(128, 128);
    const Shape star = Shape::Polygon(StarPoints(64, 68, 60, 25));
    if (lit) {
        // The shadow sits 4 pixels lower; its lowest tips reach about y 120.5, still inside the
        // 128-pixel canvas.
        p.Fill(Shape::Polygon(StarPoints(64, 72, 60, 25)), {0, 0, 0, 0.35f});
        p.Fill(star, [](float, float y) {
            return Painter::Mix({1.0f, 0.92f, 0.55f, 1}, kDeepGold, y / 128.0f);
        });
        p.Fill(Shape::Outline(star, 3), {0.55f, 0.36f, 0.06f, 1});
    } else {
        p.Fill(star, {1, 1, 1, 0.12f});
        p.Fill(Shape::Outline(star, 5), {1, 1, 1, 0.65f});
    }
    return p.Release();
}

SDL_Surface* ShellArt::Toggle(bool on) const {
    Painter p(160, 80);
    const engine::Color track =
        on ? engine::Color{0.16f, 0.66f, 0.32f, 1} : engine::Color{0.36f, 0.38f, 0.40f, 1};
    p.Fill(Shape::RoundedRect(2, 6, 156, 72, 36), {0, 0, 0, 0.35f});
    // The corner radius is half the height of 72, so both ends are half circles, centred at y 38
    // like the knob.
    p.Fill(Shape::RoundedRect(2, 2, 156, 72, 36), [track](float, float y) {
        return Painter::Mix(Painter::Mix(track, kWhite, 0.2f), Painter::Shade(track, 0.75f),
                            y / 80.0f);
    });
    // Both places are 40 from the canvas's middle at 80, which leaves the knob of radius 30 the
    // same margin at either end.
    const float knobX = on ? 120.0f : 40.0f;
    p.Fill(Shape::Circle(knobX, 41, 30), {0, 0, 0, 0.3f});
    p.Fill(Shape::Circle(knobX, 38, 30), [](float, float y) {
        return Painter::Mix(kWhite, {0.82f, 0.84f, 0.86f, 1}, y / 80.0f);
    });
    return p.Release();
}

SDL_Surface* ShellArt::SpeedBadge(int arrows) const {
    Painter p(168, 112);
    p.Fill(Shape::RoundedRect(2, 6, 164, 104, 26), {0, 0, 0, 0.3f});
    p.Fill(Shape::RoundedRect(2, 2, 164, 104, 26), [](float, float y) {
        return Painter::Mix(kWhite, {0.84f, 0.87f, 0.92f, 1}, y / 112.0f);
    });
    constexpr float ArrowWidth = 38;
    // Centres the row on x 84, half the width. One arrow starts at 65, two at 46, and three at 27,
    // ending at 141. Zero draws the bare plate, and five would run off the canvas.
    const float left = 84 - static_cast<float>(arrows) * ArrowWidth / 2;
    for (int i = 0; i < arrows; ++i) {
        const float x = left + static_cast<float>(i) * ArrowWidth;
        p.Fill(Shape::Polygon({x, 30, x + ArrowWidth, 56, x, 82}), {0.12f, 0.18f, 0.36f, 1});
    }
    return p.Release();
}

SDL_Surface* ShellArt::Gear() const {
    Painter p(128, 128);
    Shape gear = Shape::Circle(64, 64, 40);
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Each tooth starts at radius 30, inside the disc's 40, so it joins without a gap, and
        // ends at 52. The first runs from x 94 to 116.
        gear = Shape::Union(gear,
                            Shape::Segment(64 + 30 * c, 64 + 30 * s, 64 + 52 * c, 64 + 52 * s, 22));
    }
    // Cut from the shape rather than painted over, so the middle stays unpainted.
    gear = Shape::Subtract(gear, Shape::Circle(64, 64, 17));
    p.Fill(gear, [](float, float y) {
        return Painter::Mix({1.0f, 0.92f, 0.60f, 1}, kDeepGold, y / 128.0f);
    });
    return p.Release();
}

SDL_Surface* ShellArt::TableTile(int theme) const {
    constexpr float w = TileWidth;
    constexpr float h = TileHeight;
    Painter p(TileWidth, TileHeight);
    const engine::Color felt = TableArt::FeltColor(theme);
    p.Fill(Shape::RoundedRect(6, 12, w - 12, h - 16, 40), {0, 0, 0, 0.45f});
    p.Fill(Shape::RoundedRect(6, 6, w - 12, h - 16, 40),
           [](float x, float y) { return Painter::Mix(kGold, kDeepGold, (x + y) / (w + h)); });
    p.Fill(Shape::RoundedRect(18, 18, w - 36, h - 40, 30), [felt](float x, float y) {
        // Distances are taken as fractions of the width and height, so the light spot is an
        // ellipse. The mix is 0 at the centre and about 0.74 at the felt's right edge, 222 pixels
        // out.
        const float dx = (x - w / 2) / w;
        const float dy = (y - h / 2) / h;
        return Painter::Mix(Painter::Mix(felt, kWhite, 0.12f), Painter::Shade(felt, 0.6f),
                            std::sqrt(dx * dx + dy * dy) * 1.6f);
    });
    // A fan of three cards, the middle one face up and on top.
    const float cardW = 74;
    const float cardH = 104;
    for (const int i : {-1, 1, 0}) {
        // The left edges are 145, 203 and 261 for cards 74 wide, so neighbours overlap by 16
        // pixels. The middle card, drawn last, also sits 14 higher.
        const float x = w / 2 + static_cast<float>(i) * 58 - cardW / 2;
        const float y = h / 2 - cardH / 2 - (i == 0 ? 14.0f : 0.0f) - 6;
        p.Fill(Shape::RoundedRect(x + 3, y + 5, cardW, cardH, 9), {0, 0, 0, 0.35f});
        p.Fill(Shape::RoundedRect(x, y, cardW, cardH, 9), kWhite);
        if (i != 0) {
            // Theme 1 gets blue card backs, every other theme red ones.
            const engine::Color back = theme == 1 ? engine::Color{0.12f, 0.24f, 0.56f, 1}
                                                  : engine::Color{0.66f, 0.10f, 0.12f, 1};
            p.Fill(Shape::RoundedRect(x + 6, y + 6, cardW - 12, cardH - 12, 6), back);
            p.Fill(Shape::Outline(Shape::RoundedRect(x + 11, y + 11, cardW - 22, cardH - 22, 4), 2),
                   {1, 1, 1, 0.5f});
        } else {
            p.Text("A", fonts.Get(FontSet::Style::Bold, 46), {0.08f, 0.08f, 0.1f, 1}, x + cardW / 2,
                   y + 40);
            p.Text("\u2660", fonts.Get(FontSet::Style::Bold, 34), {0.08f, 0.08f, 0.1f, 1},
                   x + cardW / 2, y + 78);
        }
    }
    return p.Release();
}

}  // namespace paigow::frontend
