#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "frontend/CardArt.h"
#include "frontend/ChipArt.h"
#include "frontend/FigureArt.h"
#include "frontend/TableArt.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace paigow::engine {
class Log;
}

namespace paigow::frontend {

class FontSet;

// A picture ready to draw. Nine-slice pictures keep slicePixels of each edge
// unstretched, drawn sliceUnits canvas units wide.
struct Sprite {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int slicePixels = 0;
    float sliceUnits = 0;
};

// Every picture the screens name, drawn by code and turned into textures the
// first time it is asked for (Preload draws the table's set at start-up).
// Names: card_<GlobalId>, card_back_<n>, card_highlight, chip_<value>,
// chip_icon, chip_shadow, chip_picker_mask, felt_green, felt_blue, logo_<theme>,
// button[_<kind>], spot[_<kind>], frame[_<kind>], hand_frame, panel[_<kind>],
// white, black, banker_chip, players_icon, dealer_<regular|faceup>_<idle|deal|thumbsup>,
// dealer_mouth_<neutral|smile|bigsmile>, dealer[_smile|_bigsmile], dealer_bubble,
// bubble, bucket, arrow_left, arrow_right, tutorial_arrow, bigwin_fader,
// bigwin_header, bigwin_fireworks. Any other name is drawn as a plain panel
// (and logged once), so a new screen never breaks.
class ArtLibrary {
public:
    ArtLibrary(SDL_Renderer* renderer, FontSet& fonts, engine::Log& log);
    ~ArtLibrary();
    ArtLibrary(const ArtLibrary&) = delete;
    ArtLibrary& operator=(const ArtLibrary&) = delete;

    // Never null while the renderer can make textures.
    const Sprite* Get(std::string_view name);
    // Draws the cards, chips and the felt of the theme now instead of during play.
    void Preload(int theme);
    // The picture behind a name, as a surface the caller frees; null for an unknown name.
    SDL_Surface* Paint(std::string_view name, bool& nineSlice) const;
    // The chip icon for texts, kept as a surface to compose texts with.
    SDL_Surface* ChipIconSurface();

private:
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const;
    };
    struct Entry {
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        Sprite sprite;
    };

    SDL_Renderer* renderer;
    engine::Log& log;
    CardArt cardArt;
    ChipArt chipArt;
    TableArt tableArt;
    FigureArt figureArt;
    std::map<std::string, Entry, std::less<>> entries;
    std::set<std::string, std::less<>> unknownNames;
    SDL_Surface* chipIcon = nullptr;
};

}  // namespace paigow::frontend
