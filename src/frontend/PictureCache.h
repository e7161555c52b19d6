#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace paigow::frontend {

struct Picture;

// The pictures of the art as they are drawn: each at its on-screen pixel
// size with its tint and fade drawn in, in the target's pixel format, its
// clear border cut off, so drawing it is a plain copy (or a blend, where it
// is not opaque) with no stretching, no conversion and no colouring, which
// cost the software renderer several times as much.
//
// What is drawn in must hold still: a fade is drawn in once it is asked for
// on two frames running, and while it changes the tinted picture is faded as
// it is drawn; likewise a tint (over the untinted picture of that size) and
// a size (the art stretched as it goes, during a tween). A large picture
// being faded is faded into a copy of its own first, only where it is on
// screen: the renderer's blend of a faded picture costs twice a plain one.
// Pictures not drawn for a while, and the least recently drawn beyond the
// budget, are let go.
class PictureCache {
public:
    static constexpr std::size_t DefaultBudgetBytes = 96u << 20;
    static constexpr std::uint64_t KeepFrames = 600;
    // Pictures of at least this many pixels are faded into a copy.
    static constexpr int LargePixels = 16384;

    PictureCache(SDL_Renderer* renderer, std::uint32_t pixelFormat,
                 std::size_t budgetBytes = DefaultBudgetBytes);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Draws the picture over rect. tint is the node's colour, 0xRRGGBBAA;
    // alpha its fade; sliceOnScreen the pixel side of a nine-slice picture's
    // corners; angle turns it clockwise about the rect's centre.
    void Draw(const Picture& picture, const SDL_Rect& rect, std::uint32_t tint, Uint8 alpha,
              int sliceOnScreen, double angle, SDL_RendererFlip flip);
    // The part of what is drawn on that this frame redraws; drawing outside it is clipped.
    void SetDrawArea(const SDL_Rect& area) { output = area; }
    // Marks the picture as on screen this frame though it is not drawn again
    // (it lies where nothing changed), so it is kept and counts as steady.
    void Touch(const Picture& picture, const SDL_Rect& rect, std::uint32_t tint, Uint8 alpha,
               int sliceOnScreen);
    // This frame shows a new screen (a scene just loaded, a resized window):
    // nothing on it is moving yet, so every picture is made at once, at the
    // size, tint and fade it is asked for.
    void MakeAllThisFrame() { makeAll = true; }
    // Makes the untinted picture of that size, to be drawn before long.
    void Prepare(const Picture& picture, const SDL_Rect& rect, int sliceOnScreen);
    static constexpr std::uint32_t Untinted = 0xFFFFFFFF;
    void EndFrame();

private:
    struct Key {
        std::uint64_t picture;
        int width;
        int height;
        int slice;
        std::uint32_t tint;
        Uint8 alpha;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const;
    };
    using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const;
    };
    using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
    struct Entry {
        Texture texture;
        // A large picture keeps its pixels (ARGB8888), and the copy it is faded into.
        Surface pixels;
        Texture faded;
        // What is left once the clear border is cut off, inside the full size.
        SDL_Rect kept{};
        bool opaque = false;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
        std::list<Key>::iterator age;
    };
    struct Stretchable {
        Texture texture;
        std::uint64_t lastUsed = 0;
    };

    Entry* Find(const Picture& picture, const Key& key, bool make);
    Entry* Make(const Picture& picture, const Key& key);
    void DrawEntry(Entry& entry, const SDL_Rect& rect, std::uint32_t colour, Uint8 alpha,
                   double angle, SDL_RendererFlip flip);
    // Draws a large, straight, unflipped picture faded and tinted by colour.
    bool DrawFaded(Entry& entry, const SDL_Rect& to, std::uint32_t colour, Uint8 alpha);
    void DrawStretched(const Picture& picture, const SDL_Rect& rect, std::uint32_t tint,
                       Uint8 alpha, int sliceOnScreen, double angle, SDL_RendererFlip flip);
    void Forget(std::unordered_map<Key, Entry, KeyHash>::iterator entry);
    Texture Upload(SDL_Surface* surface) const;

    SDL_Renderer* renderer;
    std::uint32_t format;
    std::size_t budget;
    std::size_t bytes = 0;
    SDL_Rect output{};
    bool makeAll = false;
    std::uint64_t frame = 0;
    std::unordered_map<Key, Entry, KeyHash> entries;
    // Least recently drawn first.
    std::list<Key> ages;
    // What was asked for, with fade, tint and size alone.
    std::unordered_set<Key, KeyHash> askedLastFrame;
    std::unordered_set<Key, KeyHash> askedThisFrame;
    // The art itself, for what is stretched as it goes.
    std::unordered_map<std::uint64_t, Stretchable> stretchables;
};

}  // namespace paigow::frontend
