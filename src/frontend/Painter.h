#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/Color.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace paigow::frontend {

// A shape as its signed distance in pixels (negative inside), with the box
// that holds it so painting only visits the pixels that can be covered.
struct Shape {
    std::function<float(float x, float y)> distance;
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    static Shape Circle(float cx, float cy, float radius);
    static Shape Ellipse(float cx, float cy, float rx, float ry);
    static Shape RoundedRect(float x, float y, float w, float h, float radius);
    // A line with round ends, thickness wide.
    static Shape Segment(float ax, float ay, float bx, float by, float thickness);
    static Shape Polygon(std::vector<float> xy);
    // Just the outline of a shape, width wide, centred on its edge.
    static Shape Outline(const Shape& shape, float width);
    static Shape Union(const Shape& a, const Shape& b);
    static Shape Subtract(const Shape& a, const Shape& b);
    static Shape Intersect(const Shape& a, const Shape& b);
};

// Draws the game's procedural art into a picture with smooth
// (anti-aliased) edges: shapes filled with a colour or a gradient, and text.
class Painter {
public:
    using Paint = std::function<engine::Color(float x, float y)>;

    Painter(int width, int height);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }

    void Fill(const Shape& shape, engine::Color color);
    void Fill(const Shape& shape, const Paint& paint);
    // Text centred on (cx, cy); upsideDown turns it half round, as on a card's lower corner.
    void Text(std::string_view utf8, TTF_Font* font, engine::Color color, float cx, float cy,
              bool upsideDown = false);
    // The pixel size the text would take.
    static void MeasureText(std::string_view utf8, TTF_Font* font, int& w, int& h);

    // Hands the finished picture over, in ARGB8888 (the caller frees it); the
    // painter is then empty.
    SDL_Surface* Release();

    static engine::Color Mix(engine::Color a, engine::Color b, float t);
    static engine::Color Shade(engine::Color c, float factor);

private:
    void Blend(int x, int y, engine::Color color, float coverage);

    int width;
    int height;
    std::vector<float> pixels;  // straight RGBA, 0..1
};

}  // namespace paigow::frontend
