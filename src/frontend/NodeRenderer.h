#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Node.h"
#include "frontend/Letterbox.h"
#include "frontend/PictureCache.h"

namespace paigow::engine {
class SceneManager;
}  // namespace paigow::engine

namespace paigow::frontend {

class ArtLibrary;
struct Picture;
class TextRenderer;

// Draws the engine's node tree: the scenes' roots in draw order, each node
// before its children, later siblings over earlier ones. A node shows its
// picture over its rectangle (tinted by its colour, faded by its alpha and
// its ancestors'), then its text; a turn about the vertical axis squeezes it.
//
// A frame is first listed, then drawn; a frame that would draw exactly what
// the last one drew is not drawn again, and the screen keeps showing it.
// Where the target keeps its picture between frames (the software
// renderer), only the parts of the screen where something changed are drawn
// again: everything that lies there, the felt first, clipped to them.
class NodeRenderer {
public:
    NodeRenderer(SDL_Renderer* renderer, std::uint32_t pixelFormat, ArtLibrary& art,
                 TextRenderer& text);

    // Lays the backdrop's felt (if named) over the whole window, and every
    // visible node over it; the canvas keeps its shape in the middle. False
    // when the frame is the same as the last one and was left as it was.
    bool Render(const engine::SceneManager& scenes, int outputWidth, int outputHeight,
                const std::string& backdrop = {});
    // The next frame is drawn even if nothing changed (the window was uncovered).
    void Invalidate() { invalid = true; }
    // What the last drawn frame drew: its commands, and the screen's share redrawn.
    int DrawnLastFrame() const { return drawn; }
    float RedrawnShareLastFrame() const { return redrawnShare; }

private:
    struct Command {
        // A picture, or a text when picture is 0.
        std::uint64_t picture = 0;
        const Picture* art = nullptr;
        SDL_Rect rect{};
        // The node's colour (0xRRGGBBAA) and its fade.
        std::uint32_t tint = 0;
        Uint8 alpha = 0;
        double angle = 0;
        int flip = 0;
        std::string text;
        engine::Color color;
        PixelRect textBox;
        float squeeze = 1;
        engine::Node::TextAlignment alignment = engine::Node::TextAlignment::Centre;
        bool operator==(const Command& other) const;
    };
    struct Frame {
        int width = 0;
        int height = 0;
        engine::Color clear;
        // The first command lays the felt over the whole window.
        bool covered = false;
        std::vector<Command> commands;
        bool operator==(const Frame& other) const = default;
    };

    void List(const engine::Node& node, float parentAlpha, const Letterbox& box);
    static void DropHidden(std::vector<Command>& commands);
    // Whether the frame to draw is a new screen rather than the last one moved on.
    bool NewScreen() const;
    void ListImage(const engine::Node& node, float alpha, const Letterbox& box);
    // Draws the frame where it lies in the areas (clip rectangles).
    void Draw(const Frame& frame, const Letterbox& box, const std::vector<SDL_Rect>& areas);
    // The screen pixels a command covers.
    SDL_Rect Extent(const Command& command, const Letterbox& box);
    // Where the frame to draw differs from the one shown: the areas of the
    // commands only one of them has. The whole screen when the commands the
    // two share are drawn in another order.
    std::vector<SDL_Rect> Changes(const Letterbox& box);
    // A picture of one colour, drawn as a rectangle.
    void Fill(const Command& command);

    SDL_Renderer* renderer;
    ArtLibrary& art;
    TextRenderer& text;
    PictureCache pictures;
    Frame next;
    Frame shown;
    // The pictures of the frame to draw that are clear.
    std::vector<Command> unseen;
    bool invalid = true;
    // The target still holds the last frame drawn when the next one starts.
    bool keepsPicture = false;
    int drawn = 0;
    float redrawnShare = 0;
};

}  // namespace paigow::frontend
