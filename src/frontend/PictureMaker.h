#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/CardArt.h"
#include "frontend/ChipArt.h"
#include "frontend/FigureArt.h"
#include "frontend/ShellArt.h"
#include "frontend/TableArt.h"

struct SDL_Surface;

namespace paigow::frontend {

class FontSet;

// Paints the picture behind a sprite name, at the size the art is drawn at.
// Names: card_<GlobalId>, card_back_<n>, card_highlight, chip_<value>,
// chip_icon, chip_shadow, chip_picker_mask, felt_green, felt_blue, logo_<theme>,
// button[_<kind>], spot[_<kind>], frame[_<kind>], hand_frame, panel[_<kind>],
// shade, white, black, banker_chip, players_icon,
// dealer_<regular|faceup>_<idle|deal|thumbsup>,
// dealer_mouth_<neutral|smile|bigsmile>, dealer[_smile|_bigsmile], dealer_bubble,
// bubble, bucket, arrow_left, arrow_right, tutorial_arrow, bigwin_fader,
// bigwin_header, bigwin_fireworks, star, star_lit, toggle_on, toggle_off,
// icon_gear, speed_<normal|fast|superfast>, lobby_table_<theme>. Several names may share one
// picture (every deal button, every spot); Key gives the name they share.
class PictureMaker {
public:
    explicit PictureMaker(FontSet& fonts);

    // The picture (RGBA, the caller frees it), or null for a name it does not
    // know. Nine-slice pictures (buttons, panels, frames) keep their corners
    // at any size.
    SDL_Surface* Paint(std::string_view name, bool& nineSlice) const;
    // The name of the picture a sprite name shows: "button_DealButton" and
    // "button_deal" are both "button_deal".
    static std::string Key(std::string_view name);
    // The keys of every picture the table of a theme shows.
    static std::vector<std::string> TablePictures(int theme);

    SDL_Surface* Felt(int theme, int width, int height) const;
    SDL_Surface* ChipIcon() const;

private:
    CardArt cardArt;
    ChipArt chipArt;
    TableArt tableArt;
    FigureArt figureArt;
    ShellArt shellArt;
};

}  // namespace paigow::frontend
