#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/Color.h"
#include "engine/Node.h"
#include "frontend/FontSet.h"
#include "frontend/Letterbox.h"
#include "frontend/RichTextLayout.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace paigow::frontend {

class ArtLibrary;

// Draws the screens' rich texts. A text is fitted to its box: each line gets
// an equal share of the height and the whole is shrunk to fit the width, then
// centred. Rendered texts are kept as textures while they stay on screen.
class TextRenderer {
public:
    // Texts are kept as textures of pixelFormat, so drawing one converts nothing.
    TextRenderer(SDL_Renderer* renderer, std::uint32_t pixelFormat, FontSet& fonts,
                 ArtLibrary& art);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // box is in window pixels; a box with no size gets a default line height.
    // alpha already holds the colour's; angle turns the text clockwise on
    // screen (degrees), squeezeX narrows it.
    void Draw(const std::string& richText, engine::Color color, std::uint8_t alpha, PixelRect box,
              double angle, float squeezeX, float canvasScale,
              engine::Node::TextAlignment alignment = engine::Node::TextAlignment::Centre);
    // Where Draw would put the text (before any turn), writing it if it is new.
    SDL_Rect Extent(const std::string& richText, engine::Color color, PixelRect box, float squeezeX,
                    float canvasScale, engine::Node::TextAlignment alignment);
    // Forgets texts that have not been drawn (or measured) for a while.
    void EndFrame();
    std::size_t CachedCount() const { return cache.size(); }

    // The laid-out text as an ARGB8888 picture (caller frees), at a pixel font size.
    SDL_Surface* Compose(const std::vector<TextLine>& lines, int fontPixels, float canvasScale);
    // The font size at which the lines fit the box.
    int FitFontSize(const std::vector<TextLine>& lines, float boxWidth, float boxHeight,
                    float canvasScale);

private:
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const;
    };
    struct Cached {
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, std::uint32_t, int, int>;

    // The text written for its box, kept; null when it cannot be written.
    Cached* Written(const std::string& richText, engine::Color color, PixelRect box,
                    float canvasScale);
    static SDL_Rect Target(const Cached& entry, PixelRect box, float squeezeX,
                           engine::Node::TextAlignment alignment);
    float LineWidth(const TextLine& line, int fontPixels, float canvasScale);
    float RunWidth(const TextRun& run, int fontPixels, float canvasScale);
    TTF_Font* FontFor(const TextRun& run, int fontPixels);

    SDL_Renderer* renderer;
    std::uint32_t format;
    FontSet& fonts;
    ArtLibrary& art;
    std::map<Key, Cached> cache;
    std::uint64_t frame = 0;
};

}  // namespace paigow::frontend
