#pragma once

#include <string>

#include "engine/Color.h"

struct SDL_Surface;

namespace paigow::frontend {

class FontSet;

// Casino chips: each denomination in its own colour with white edge inserts
// and its value printed in the middle; and the small chip of the texts' icon.
class ChipArt {
public:
    static constexpr int PixelSize = 192;
    static constexpr int IconPixelSize = 64;

    explicit ChipArt(FontSet& fontSet) : fonts(fontSet) {}

    SDL_Surface* Chip(double value) const;
    SDL_Surface* Icon() const;

    // The colour of a denomination; values the game does not sell get a steady colour of their own.
    static engine::Color DenominationColor(double value);
    // "100", "25K", "1M", "2.5M".
    static std::string ValueLabel(double value);

private:
    FontSet& fonts;
};

}  // namespace paigow::frontend
