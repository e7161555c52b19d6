/*
 * Paints the table's pictures in code. A drawing method sets up a Painter of the picture's pixel
 * size, fills shapes from back to front, so later fills cover earlier ones, and returns the
 * surface that Release gives. The static colour functions hold the choices: Felt takes its two
 * colours from FeltColor and FeltEdgeColor, and Button goes through ButtonColor to ButtonKind. The
 * font set is used just for the words on the logo and the banker chip. Nothing is kept between
 * calls, so the pictures can be made in any order.
 */
#include "frontend/TableArt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "frontend/FontSet.h"
#include "frontend/Letterbox.h"
#include "frontend/Painter.h"

namespace paigow::frontend {

namespace {

constexpr engine::Color kGold{0.88f, 0.72f, 0.30f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

// Cheap repeatable grain for the felt.
float Grain(int x, int y) {
    // Unsigned arithmetic wraps on overflow, which this hash relies on. The low 8 bits become one
    // of 256 steps from 0 to 1, and the same pixel gives the same value each time.
    auto h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffu) / 255.0f;
}

// Ignores case in name but not in part, so part must be given in lower case.
bool Contains(std::string_view name, std::string_view part) {
    std::string lower(name);
    // The characters pass through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(part) != std::string::npos;
}

}  // namespace

// Derived from FeltColor, so a change to a theme's felt carries over to its edge.
engine::Color TableArt::FeltEdgeColor(int theme) {
    return Painter::Shade(FeltColor(theme), 0.45f);
}

// A theme other than 1 gets the green felt.
engine::Color TableArt::FeltColor(int theme) {
    return theme == 1 ? engine::Color{0.10f, 0.34f, 0.62f, 1}
                      : engine::Color{0.06f, 0.48f, 0.26f, 1};
}

SDL_Surface* TableArt::Felt(int theme, int width, int height) const {
    const engine::Color centre = FeltColor(theme);
    const engine::Color edge = FeltEdgeColor(theme);
    // The whole window is felt; the layout printed on it keeps to the canvas.
    const Letterbox box(width, height);
    const float s = box.Scale();
    const float left = box.Viewport().x;
    const float top = box.Viewport().y;
    constexpr float w = static_cast<float>(FeltWidth);
    constexpr float h = static_cast<float>(FeltHeight);
    Painter p(width, height);
    // The colour function gets window pixels. Taking off the viewport's corner and dividing by the
    // scale turns them into canvas units, so the light stays at the same place on the table at any
    // window size.
    p.Fill(Shape::RoundedRect(0, 0, static_cast<float>(width), static_cast<float>(height), 0),
           [=](float x, float y) {
               // Lit from above the middle of the table, darker towards the rail.
               const float dx = ((x - left) / s - w * 0.5f) / (w * 0.62f);
               const float dy = ((y - top) / s - h * 0.42f) / (h * 0.85f);
               const float fall = std::clamp(dx * dx + dy * dy, 0.0f, 1.0f);
               // The grain runs from -0.0175 to 0.0175. Adding the same amount to the three
               // channels changes the brightness and leaves the tint nearly alone.
               const float grain =
                   (Grain(static_cast<int>(x), static_cast<int>(y)) - 0.5f) * 0.035f;
               engine::Color c = Painter::Mix(centre, edge, fall);
               c.r += grain;
               c.g += grain;
               c.b += grain;
               return c;
           });
    // The printed lines of the layout: a double gold arc round the players' side.
    const float cx = left + w * 0.5f * s;
    const float cy = top - h * 0.55f * s;
    const Shape outer = Shape::Ellipse(cx, cy, w * 0.56f * s, h * 1.32f * s);
    const Shape inner = Shape::Ellipse(cx, cy, w * 0.545f * s, h * 1.30f * s);
    p.Fill(Shape::Outline(outer, 5 * s), {kGold.r, kGold.g, kGold.b, 0.75f});
    p.Fill(Shape::Outline(inner, 2 * s), {kGold.r, kGold.g, kGold.b, 0.55f});
    return p.Release();
}

SDL_Surface* TableArt::Logo(int theme) const {
    Painter p(640, 200);
    const char* title = theme == 1 ? "FACE UP" : "PAI GOW";
    const char* subtitle = theme == 1 ? "PAI GOW POKER" : "POKER";
    TTF_Font* big = fonts.Get(FontSet::Style::Bold, 96);
    // The dark copy lies 4 pixels right of and below the gold one and must be drawn first to look
    // like its shadow.
    TTF_Font* small = fonts.Get(FontSet::Style::Bold, 44);
    // Printed into the felt, faint enough for the round's labels to read over it.
    p.Text(title, big, {0, 0, 0, 0.25f}, 324, 68);
    p.Text(title, big, {kGold.r, kGold.g, kGold.b, 0.45f}, 320, 64);
    p.Text(subtitle, small, {1, 1, 1, 0.4f}, 320, 150);
    return p.Release();
}

// The first match wins, so the order of the tests matters: "SplitBack" is a split button, not a
// close button. The results point at string literals and stay valid after name is gone.
std::string_view TableArt::ButtonKind(std::string_view name) {
    if (Contains(name, "deal")) return "deal";
    if (Contains(name, "split")) return "split";
    if (Contains(name, "house")) return "house";
    if (Contains(name, "x2") || Contains(name, "double") || Contains(name, "rebet"))
        return "double";
    if (Contains(name, "clear") || Contains(name, "close") || Contains(name, "back"))
        return "close";
    return {};
}

engine::Color TableArt::ButtonColor(std::string_view name) {
    const std::string_view kind = ButtonKind(name);
    if (kind == "deal") return {0.12f, 0.62f, 0.28f, 1};
    if (kind == "split") return {0.92f, 0.50f, 0.10f, 1};
    if (kind == "house") return {0.16f, 0.40f, 0.80f, 1};
    if (kind == "double") return {0.52f, 0.24f, 0.70f, 1};
    if (kind == "close") return {0.72f, 0.16f, 0.18f, 1};
    // Reached when ButtonKind returns an empty view, which is the plain button.
    return {0.14f, 0.30f, 0.56f, 1};
}

SDL_Surface* TableArt::Button(std::string_view name) const {
    const engine::Color base = ButtonColor(name);
    constexpr float s = static_cast<float>(SliceSize);
    // The radius is 28. The rim starts 1 pixel in at the left and its curve ends at 29; at the
    // bottom it ends 4 pixels short of the picture, so the curve takes 4 + 28 = 32. Both stay
    // within CornerPixels, so nine-slice stretching does not bend them.
    constexpr float r = static_cast<float>(CornerPixels) - 4;
    Painter p(SliceSize, SliceSize);
    // From back to front: a shadow 3 pixels lower than the button, a light rim, then the face set
    // 3 pixels inside the rim with its radius cut by the same 3 so the curves stay parallel.
    p.Fill(Shape::RoundedRect(1, 4, s - 2, s - 5, r), {0, 0, 0, 0.45f});
    p.Fill(Shape::RoundedRect(1, 1, s - 2, s - 5, r), Painter::Mix(base, kWhite, 0.55f));
    p.Fill(Shape::RoundedRect(4, 4, s - 8, s - 11, r - 3), [=](float, float y) {
        return Painter::Mix(Painter::Mix(base, kWhite, 0.25f), Painter::Shade(base, 0.7f), y / s);
    });
    // A glossy band over the upper half.
    p.Fill(Shape::RoundedRect(8, 7, s - 16, s * 0.36f, r - 6), {1, 1, 1, 0.18f});
    return p.Release();
}

SDL_Surface* TableArt::Spot() const {
    Painter p(200, 200);
    p.Fill(Shape::Circle(100, 100, 94), {1, 1, 1, 0.08f});
    p.Fill(Shape::Outline(Shape::Circle(100, 100, 92), 7), {1, 1, 1, 0.85f});
    // A dashed inner ring.
    p.Fill(Shape::Outline(Shape::Circle(100, 100, 76), 3), [](float x, float y) {
        // atan2 gives -pi to pi. Adding two full turns keeps the value positive, since fmod of a
        // negative angle would be negative and always count as a dash. Each 0.3 radians holds 0.17
        // of dash and 0.13 of gap, about 21 dashes round the ring.
        const float angle = std::atan2(y - 100, x - 100);
        const bool dash = std::fmod(angle + 4.0f * 3.14159265f, 0.3f) < 0.17f;
        return engine::Color{kGold.r, kGold.g, kGold.b, dash ? 0.8f : 0.0f};
    });
    return p.Release();
}

SDL_Surface* TableArt::Frame() const {
    constexpr float s = static_cast<float>(SliceSize);
    Painter p(SliceSize, SliceSize);
    // The fill and the gold line both end their curves 30 pixels in (2 + 28 and 3 + 27), inside
    // the 32 pixel corner that nine-slicing leaves unstretched.
    p.Fill(Shape::RoundedRect(2, 2, s - 4, s - 4, CornerPixels - 4), {0, 0, 0, 0.18f});
    p.Fill(Shape::Outline(Shape::RoundedRect(3, 3, s - 6, s - 6, CornerPixels - 5), 4),
           {kGold.r, kGold.g, kGold.b, 0.9f});
    return p.Release();
}

SDL_Surface* TableArt::Panel() const {
    constexpr float s = static_cast<float>(SliceSize);
    Painter p(SliceSize, SliceSize);
    // White leaves a colour multiplied into the picture unchanged, so one panel can serve for many
    // colours.
    p.Fill(Shape::RoundedRect(0.5f, 0.5f, s - 1, s - 1, CornerPixels - 2), kWhite);
    return p.Release();
}

SDL_Surface* TableArt::Shade() const {
    constexpr float s = static_cast<float>(SliceSize);
    Painter p(SliceSize, SliceSize);
    // The same outline as Panel, but with the dark colour and its transparency painted in.
    p.Fill(Shape::RoundedRect(0.5f, 0.5f, s - 1, s - 1, CornerPixels - 2),
           {0.02f, 0.05f, 0.04f, 0.78f});
    return p.Release();
}

SDL_Surface* TableArt::White() const {
    Painter p(8, 8);
    // The rectangle reaches 2 pixels past the picture on each side, so its edges fall outside and
    // the 8 by 8 pixels are solid throughout.
    p.Fill(Shape::RoundedRect(-2, -2, 12, 12, 0), kWhite);
    return p.Release();
}

SDL_Surface* TableArt::Arrow(bool right) const {
    Painter p(128, 128);
    p.Fill(Shape::Circle(64, 66, 60), {0, 0, 0, 0.4f});
    p.Fill(Shape::Circle(64, 64, 60), [](float, float y) {
        return Painter::Mix({0.98f, 0.86f, 0.46f, 1}, {0.78f, 0.56f, 0.16f, 1}, y / 128.0f);
    });
    // The two directions mirror each other about x = 64: 92 + 36 and 46 + 82 both make 128. The
    // disc's shading depends on y alone, so it suits both.
    const float tip = right ? 92.0f : 36.0f;
    const float back = right ? 46.0f : 82.0f;
    p.Fill(Shape::Polygon({back, 34, tip, 64, back, 94}), {0.25f, 0.16f, 0.04f, 1});
    return p.Release();
}

SDL_Surface* TableArt::BankerChip() const {
    Painter p(192, 192);
    p.Fill(Shape::Circle(96, 99, 92), {0, 0, 0, 0.4f});
    p.Fill(Shape::Circle(96, 96, 92), {0.70f, 0.52f, 0.12f, 1});
    p.Fill(Shape::Circle(96, 96, 84), [](float x, float y) {
        // The gold darkens along the diagonal: x + y runs from 0 at the top left to 384 at the
        // bottom right of the 192 pixel picture.
        const float t = std::clamp((x + y) / 384.0f, 0.0f, 1.0f);
        return Painter::Mix({1.0f, 0.90f, 0.50f, 1}, {0.86f, 0.64f, 0.18f, 1}, t);
    });
    p.Fill(Shape::Outline(Shape::Circle(96, 96, 70), 3), {0.45f, 0.30f, 0.05f, 0.8f});
    p.Text("BANKER", fonts.Get(FontSet::Style::Bold, 34), {0.30f, 0.18f, 0.02f, 1}, 96, 96);
    return p.Release();
}

SDL_Surface* TableArt::ChipShadow() const {
    Painter p(128, 128);
    const Shape blob = Shape::Circle(64, 68, 60);
    p.Fill(blob, [dist = blob.distance](float x, float y) {
        // The distance is negative inside the circle, so depth rises from 0 at the rim to 1 at 24
        // pixels in. Halfway, at 12 pixels, the alpha is 0.225.
        const float depth = std::clamp(-dist(x, y) / 24.0f, 0.0f, 1.0f);
        return engine::Color{0, 0, 0, 0.45f * depth};
    });
    return p.Release();
}

SDL_Surface* TableArt::PickerMask() const {
    // Tall, as it reaches past the canvas's foot; it darkens from its top edge.
    Painter p(64, 400);
    // The sides reach 2 pixels past the picture so that they stay solid, while the top edge fades
    // in over 40 pixels: alpha is 0.375 at y = 20 and 0.75 from y = 40 down.
    p.Fill(Shape::RoundedRect(-2, 0, 68, 400, 0), [](float, float y) {
        const float t = std::clamp(y / 40.0f, 0.0f, 1.0f);
        return engine::Color{0.02f, 0.05f, 0.04f, 0.75f * t};
    });
    return p.Release();
}

SDL_Surface* TableArt::PlayersIcon() const {
    Painter p(96, 96);
    const engine::Color back{1, 1, 1, 0.7f};
    // The fainter figure goes first so that the solid white one stands in front of it.
    p.Fill(Shape::Circle(62, 30, 14), back);
    p.Fill(Shape::RoundedRect(40, 48, 44, 40, 18), back);
    p.Fill(Shape::Circle(38, 36, 17), kWhite);
    p.Fill(Shape::RoundedRect(12, 58, 52, 38, 20), kWhite);
    return p.Release();
}

SDL_Surface* TableArt::Black() const {
    Painter p(8, 8);
    p.Fill(Shape::RoundedRect(-2, -2, 12, 12, 0), {0, 0, 0, 1});
    return p.Release();
}

SDL_Surface* TableArt::BigWinHeader() const {
    Painter p(600, 160);
    // A gold ribbon with folded ends.
    const engine::Color deep{0.62f, 0.40f, 0.06f, 1};
    // The notched ends run to x = 90 and from x = 510, and the ribbon covers 60 to 540. The 30
    // pixels of overlap on each side make the ends seem to come from behind it, so they must be
    // drawn first.
    p.Fill(Shape::Polygon({0, 50, 90, 50, 90, 140, 0, 140, 30, 95}), deep);
    p.Fill(Shape::Polygon({600, 50, 510, 50, 510, 140, 600, 140, 570, 95}), deep);
    p.Fill(Shape::RoundedRect(60, 24, 480, 112, 18), [](float, float y) {
        return Painter::Mix({1.0f, 0.90f, 0.45f, 1}, {0.84f, 0.58f, 0.12f, 1}, y / 160.0f);
    });
    p.Fill(Shape::Outline(Shape::RoundedRect(70, 34, 460, 92, 12), 3), {1, 1, 1, 0.7f});
    return p.Release();
}

SDL_Surface* TableArt::Fireworks() const {
    // Painted at half the canvas's size, so the positions and radii below are in a 975 by 450
    // picture. The bursts, with the dots at their tips, all fit inside it.
    constexpr int w = FeltWidth / 2;
    constexpr int h = FeltHeight / 2;
    Painter p(w, h);
    struct Burst {
        float x, y, radius;
        engine::Color color;
    };
    const std::array<Burst, 5> bursts{{
        {160, 120, 80, {1.0f, 0.35f, 0.30f, 1}},
        {800, 110, 90, {0.40f, 0.80f, 1.0f, 1}},
        {480, 80, 70, {1.0f, 0.85f, 0.30f, 1}},
        {300, 330, 60, {0.60f, 1.0f, 0.50f, 1}},
        {700, 320, 70, {1.0f, 0.50f, 0.90f, 1}},
    }};
    for (const Burst& b : bursts) {
        for (int ray = 0; ray < 16; ++ray) {
            // Sixteen rays, 22.5 degrees apart. A ray starts at 35% of the radius, leaving the
            // middle open: with radius 80 it runs from 28 to 80.
            const float angle = static_cast<float>(ray) * 3.14159265f / 8.0f;
            const float ex = b.x + std::cos(angle) * b.radius;
            const float ey = b.y + std::sin(angle) * b.radius;
            p.Fill(Shape::Segment(b.x + std::cos(angle) * b.radius * 0.35f,
                                  b.y + std::sin(angle) * b.radius * 0.35f, ex, ey, 3),
                   {b.color.r, b.color.g, b.color.b, 0.8f});
            p.Fill(Shape::Circle(ex, ey, 4), {1, 1, 1, 0.9f});
        }
    }
    return p.Release();
}

SDL_Surface* TableArt::TutorialArrow() const {
    Painter p(128, 128);
    // The dark arrow is larger than the gold one laid over it, and what still shows forms the
    // outline, 6 pixels wide along the shaft.
    p.Fill(Shape::Polygon({44, 8, 84, 8, 84, 64, 112, 64, 64, 120, 16, 64, 44, 64}),
           {0.3f, 0.2f, 0.02f, 1});
    p.Fill(Shape::Polygon({50, 14, 78, 14, 78, 70, 100, 70, 64, 110, 28, 70, 50, 70}), kGold);
    return p.Release();
}

}  // namespace paigow::frontend
