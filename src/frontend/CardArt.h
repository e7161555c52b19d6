#pragma once

#include <cstdint>

struct SDL_Surface;

namespace paigow::frontend {

class FontSet;

// The pictures of the cards: the 52 faces with their rank and suit (pips on
// the number cards, a framed letter on the court cards), the joker, the
// backs and the glow of a Fortune Bonus card. Drawn at twice the card's
// size on the table (100 x 140) so they stay sharp on large windows.
class CardArt {
public:
    static constexpr int PixelWidth = 200;
    static constexpr int PixelHeight = 280;
    static constexpr int BackCount = 4;

    explicit CardArt(FontSet& fontSet) : fonts(fontSet) {}

    // Null for an id outside 0..52.
    SDL_Surface* Face(std::int32_t globalId) const;
    SDL_Surface* Back(int backId) const;
    SDL_Surface* Highlight() const;

private:
    FontSet& fonts;
};

}  // namespace paigow::frontend
