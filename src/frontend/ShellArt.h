#pragma once

struct SDL_Surface;

namespace paigow::frontend {

class FontSet;

// The pictures of the screens around the table: the lobby's table tiles,
// the options' switches and icon, and the rate-us stars.
class ShellArt {
public:
    static constexpr int TileWidth = 480;
    static constexpr int TileHeight = 300;

    explicit ShellArt(FontSet& fontSet) : fonts(fontSet) {}

    // A five-pointed star: lit gold, or an unlit outline.
    SDL_Surface* Star(bool lit) const;
    // A sliding switch, its knob right and green when on.
    SDL_Surface* Toggle(bool on) const;
    // The game speed's badge: one, two or three arrows.
    SDL_Surface* SpeedBadge(int arrows) const;
    // The cog of the options button.
    SDL_Surface* Gear() const;
    // A table seen from above, its felt in the colours of the theme, with a
    // fan of cards: what a lobby button leads to.
    SDL_Surface* TableTile(int theme) const;

private:
    FontSet& fonts;
};

}  // namespace paigow::frontend
