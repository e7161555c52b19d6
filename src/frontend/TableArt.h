#pragma once

#include <string_view>

#include "engine/Color.h"

struct SDL_Surface;

namespace paigow::frontend {

class FontSet;

// The table's own pictures: the felt of each theme, the logos, buttons, bet
// spots, frames, panels, arrows and the banker chip. Buttons, panels and
// frames are drawn as nine-slice pictures: their corners keep their shape
// at any size (CornerPixels of the picture stand for CornerUnits on the canvas).
class TableArt {
public:
    static constexpr int FeltWidth = 1950;
    static constexpr int FeltHeight = 900;
    static constexpr int SliceSize = 96;
    static constexpr int CornerPixels = 32;
    static constexpr float CornerUnits = 20;

    explicit TableArt(FontSet& fontSet) : fonts(fontSet) {}

    // Theme 0 is the green felt of the regular table, 1 the blue of the face-up
    // table: a picture of the whole window, the canvas fitted inside it as the
    // renderer fits it, so the felt runs on past the canvas's edges.
    SDL_Surface* Felt(int theme, int width, int height) const;
    static engine::Color FeltColor(int theme);
    // The felt far from the light: what lies past the canvas.
    static engine::Color FeltEdgeColor(int theme);
    SDL_Surface* Logo(int theme) const;
    // The button's colour follows its name: deal green, split orange, house way blue...
    SDL_Surface* Button(std::string_view name) const;
    SDL_Surface* Spot() const;
    SDL_Surface* Frame() const;
    SDL_Surface* Panel() const;
    // A dark see-through panel that words are written on, so the felt's
    // print does not read through them.
    SDL_Surface* Shade() const;
    SDL_Surface* White() const;
    SDL_Surface* Arrow(bool right) const;
    SDL_Surface* BankerChip() const;
    SDL_Surface* ChipShadow() const;
    // The dark band behind the chip picker (the picker fades it by its colour).
    SDL_Surface* PickerMask() const;
    SDL_Surface* PlayersIcon() const;
    // Solid black, for faders that dim the table.
    SDL_Surface* Black() const;
    SDL_Surface* BigWinHeader() const;
    // Bursts of sparks over a clear picture of the whole canvas.
    SDL_Surface* Fireworks() const;
    // The bobbing arrow of the tutorial, pointing down.
    SDL_Surface* TutorialArrow() const;

    // "deal", "split", "house", "double", "close", or empty for a plain
    // button: what a button's name says it does.
    static std::string_view ButtonKind(std::string_view name);
    static engine::Color ButtonColor(std::string_view name);

private:
    FontSet& fonts;
};

}  // namespace paigow::frontend
