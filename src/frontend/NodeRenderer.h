#pragma once

#include <string>

struct SDL_Renderer;

namespace paigow::engine {
class Node;
class SceneManager;
}  // namespace paigow::engine

namespace paigow::frontend {

class ArtLibrary;
class Letterbox;
class TextRenderer;

// Draws the engine's node tree: the scenes' roots in draw order, each node
// before its children, later siblings over earlier ones. A node shows its
// picture over its rectangle (tinted by its colour, faded by its alpha and
// its ancestors'), then its text; a turn about the vertical axis squeezes it.
class NodeRenderer {
public:
    NodeRenderer(SDL_Renderer* renderer, ArtLibrary& art, TextRenderer& text);

    // Clears the window (the bars stay black), lays the backdrop picture (if
    // named) over the whole canvas, and draws every visible node over it.
    void Render(const engine::SceneManager& scenes, int outputWidth, int outputHeight,
                const std::string& backdrop = {});
    int DrawnLastFrame() const { return drawn; }

private:
    void DrawNode(const engine::Node& node, float parentAlpha, const Letterbox& box);
    void DrawImage(const engine::Node& node, float alpha, const Letterbox& box);

    SDL_Renderer* renderer;
    ArtLibrary& art;
    TextRenderer& text;
    int drawn = 0;
};

}  // namespace paigow::frontend
