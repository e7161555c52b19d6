/*
 * Draws casino chips from a colour and a value. Chip looks up the colour, lets PaintChip build the
 * disc in layers, then prints the label from ValueLabel over it; Icon uses the same disc with a
 * fixed gold and no label. PaintChip sizes most parts as fractions of the chip, so one routine
 * serves both sizes.
 */
#include "frontend/ChipArt.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "frontend/FontSet.h"
#include "frontend/Painter.h"

namespace paigow::frontend {

namespace {

struct Denomination {
    double value;
    engine::Color color;
};

// The chips of the picker, lowest first.
constexpr std::array<Denomination, 11> kDenominations{{
    {100, {0.16f, 0.36f, 0.82f, 1}},
    {500, {0.50f, 0.20f, 0.66f, 1}},
    {1000, {0.96f, 0.56f, 0.10f, 1}},
    {5000, {0.80f, 0.12f, 0.12f, 1}},
    {25000, {0.10f, 0.58f, 0.30f, 1}},
    {100000, {0.13f, 0.13f, 0.15f, 1}},
    {500000, {0.90f, 0.42f, 0.62f, 1}},
    {1000000, {0.93f, 0.80f, 0.16f, 1}},
    {5000000, {0.08f, 0.60f, 0.64f, 1}},
    {10000000, {0.52f, 0.30f, 0.14f, 1}},
    {20000000, {0.66f, 0.68f, 0.72f, 1}},
}};

void PaintChip(Painter& p, float size, engine::Color base, int inserts) {
    const float c = size * 0.5f;
    // The 2 pixels left free make room for the shadow, which is shifted down by as much: at size
    // 192 it ends exactly at the bottom edge.
    const float r = size * 0.5f - 2;
    const engine::Color dark = Painter::Shade(base, 0.6f);
    const engine::Color white{0.97f, 0.97f, 0.95f, 1};
    p.Fill(Shape::Circle(c, c + 2, r), {0, 0, 0, 0.35f});
    p.Fill(Shape::Circle(c, c, r), dark);
    p.Fill(Shape::Circle(c, c, r - size * 0.025f), base);
    // The white inserts round the rim, as on clay chips.
    const Shape rim = Shape::Subtract(Shape::Circle(c, c, r - size * 0.03f),
                                      Shape::Circle(c, c, r - size * 0.14f));
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(inserts);
    p.Fill(rim, [=](float x, float y) {
        // Adding pi moves the range of atan2 from -pi..pi to 0..2 pi, so fmod below does not
        // return negative values.
        float angle = std::atan2(y - c, x - c) + std::numbers::pi_v<float>;
        const float within = std::fmod(angle, step) / step;
        // With 8 inserts a step is 45 degrees and the white part about 20. The rest has zero
        // alpha, so the base colour shows through.
        return within < 0.45f ? white : engine::Color{0, 0, 0, 0};
    });
    p.Fill(Shape::Outline(Shape::Circle(c, c, r - size * 0.18f), size * 0.02f),
           Painter::Mix(base, white, 0.6f));
    p.Fill(Shape::Circle(c, c, r - size * 0.2f), [=](float x, float y) {
        // A soft light from the top left.
        const float t = std::clamp(((x - c) + (y - c)) / (size * 0.7f) + 0.5f, 0.0f, 1.0f);
        return Painter::Mix(Painter::Mix(base, white, 0.35f), base, t);
    });
}

}  // namespace

engine::Color ChipArt::DenominationColor(double value) {
    for (const Denomination& d : kDenominations) {
        // Exact comparison works because the table holds whole numbers that a double represents
        // exactly.
        if (d.value == value) return d.color;
    }
    // Any other value: a hue of its own that stays the same from run to run.
    const auto seed = static_cast<unsigned long long>(std::fabs(value)) * 2654435761ull;
    // The remainder is at most 359, so hue stays below 6 and its whole part picks one of six
    // sectors. Value 1 leaves 241: hue 4.02, case 4, x 0.02, a blue. Sign and fraction of the
    // value are dropped before this.
    const float hue = static_cast<float>(seed % 360ull) / 60.0f;
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    std::array<float, 3> rgb{};
    switch (static_cast<int>(hue)) {
        case 0:
            rgb = {1, x, 0};
            break;
        case 1:
            rgb = {x, 1, 0};
            break;
        case 2:
            rgb = {0, 1, x};
            break;
        case 3:
            rgb = {0, x, 1};
            break;
        case 4:
            rgb = {x, 0, 1};
            break;
        default:
            rgb = {1, 0, x};
            break;
    }
    // Squeezes the channels into 0.2 to 0.8, so these chips are neither glaring nor black.
    return {0.2f + 0.6f * rgb[0], 0.2f + 0.6f * rgb[1], 0.2f + 0.6f * rgb[2], 1};
}

std::string ChipArt::ValueLabel(double value) {
    const auto shortened = [](double v, const char* suffix) {
        char text[32];
        if (std::fmod(v, 1.0) == 0)
            std::snprintf(text, sizeof text, "%.0f%s", v, suffix);
        else
            std::snprintf(text, sizeof text, "%.1f%s", std::floor(v * 10) / 10, suffix);
        return std::string(text);
    };
    // Largest unit first, since a value of a million or more would also pass the test for
    // thousands.
    if (value >= 1e9) return shortened(value / 1e9, "B");
    if (value >= 1e6) return shortened(value / 1e6, "M");
    if (value >= 1e3) return shortened(value / 1e3, "K");
    return shortened(value, "");
}

SDL_Surface* ChipArt::Chip(double value) const {
    const engine::Color base = DenominationColor(value);
    Painter p(PixelSize, PixelSize);
    const auto size = static_cast<float>(PixelSize);
    PaintChip(p, size, base, 8);
    const std::string label = ValueLabel(value);
    // Four characters or more, such as "100K", need the smaller print to fit inside the ring.
    const int fontSize = label.size() <= 3 ? 52 : 42;
    // Light chips take dark print, dark chips white.
    const float light = base.r * 0.3f + base.g * 0.59f + base.b * 0.11f;
    const engine::Color ink =
        light > 0.62f ? engine::Color{0.1f, 0.1f, 0.12f, 1} : engine::Color{1, 1, 1, 1};
    p.Text(label, fonts.Get(FontSet::Style::Bold, fontSize), ink, size * 0.5f, size * 0.5f);
    return p.Release();
}

SDL_Surface* ChipArt::Icon() const {
    Painter p(IconPixelSize, IconPixelSize);
    PaintChip(p, static_cast<float>(IconPixelSize), {0.93f, 0.74f, 0.16f, 1}, 6);
    return p.Release();
}

}  // namespace paigow::frontend
