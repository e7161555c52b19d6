/*
 * Turns the name of a picture into a newly painted one by picking the art class and the arguments
 * that draw it. Paint first handles names that carry a number, then reduces the rest with Key,
 * which maps several names for the same art to one, and compares the result with the known keys.
 * TablePictures lists the names a table of a given theme needs, and an unknown name gives null
 * from Paint.
 */
#include "frontend/PictureMaker.h"

#include <charconv>
#include <optional>

#include "engine/PlainDecimal.h"
#include "table/chips/ChipContainerObject.h"
#include "table/round/CardFaces.h"

namespace paigow::frontend {

namespace {

bool StartsWith(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && name.substr(0, prefix.size()) == prefix;
}

// "button" or "button_<kind>".
bool Family(std::string_view name, std::string_view family) {
    // The underscore is required so that longer words stay out: "spot_3" belongs to "spot", but
    // "spotlight" does not.
    return name == family ||
           (StartsWith(name, family) && name.size() > family.size() && name[family.size()] == '_');
}

bool ReadNumber(std::string_view text, int& out) {
    if (text.empty()) return false;
    // The whole text has to be a number. For "12a" the result is false though out already holds
    // 12, so out may be used only after true. A leading minus is accepted.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool ReadNumber(std::string_view text, double& out) {
    const std::optional<double> read = engine::ReadPlainDecimal(text);
    if (read) out = *read;
    return read.has_value();
}

// Neutral is both a real mood and the answer for an unknown one, so the caller has to look at
// known to tell them apart.
FigureArt::Mouth MouthOf(std::string_view mood, bool& known) {
    known = true;
    if (mood == "neutral" || mood == "0") return FigureArt::Mouth::Neutral;
    if (mood == "smile" || mood == "1") return FigureArt::Mouth::Smile;
    if (mood == "bigsmile" || mood == "2") return FigureArt::Mouth::BigSmile;
    known = false;
    return FigureArt::Mouth::Neutral;
}

}  // namespace

PictureMaker::PictureMaker(FontSet& fonts)
    : cardArt(fonts), chipArt(fonts), tableArt(fonts), shellArt(fonts) {}

// Names with the same key share the same art: "spot_3" and "spot" both give "spot", and "felt_1"
// and "felt_faceup" both give "felt_blue". A name that no rule matches is its own key, so an
// unknown name is not refused here but in Paint.
std::string PictureMaker::Key(std::string_view name) {
    if (Family(name, "button")) {
        const std::string_view kind = TableArt::ButtonKind(name);
        return kind.empty() ? std::string("button") : "button_" + std::string(kind);
    }
    if (Family(name, "spot")) return "spot";
    // "hand_frame" has its word at the end, where Family does not look, so it is tested on its
    // own.
    if (Family(name, "frame") || name == "hand_frame") return "frame";
    if (Family(name, "panel")) return "panel";
    if (name == "bubble") return "dealer_bubble";
    if (name == "bigwin_fader") return "black";
    if (name == "felt_0" || name == "felt_regular") return "felt_green";
    if (name == "felt_1" || name == "felt_faceup") return "felt_blue";
    return std::string(name);
}

// The felt is not in the list; Felt paints it on its own at the size the caller gives.
std::vector<std::string> PictureMaker::TablePictures(int theme) {
    std::vector<std::string> keys;
    for (std::int32_t id = 0; id <= 52; ++id) keys.push_back(table::CardFaces::FaceSprite(id));
    for (int back = 0; back < table::CardFaces::BackCount; ++back)
        keys.push_back(table::CardFaces::BackSprite(back));
    for (double value : table::ChipContainerObject::Denominations)
        keys.push_back(table::ChipContainerObject::SpriteName(value));
    // Only theme 1 has the face-up outfit, and any other number gets the regular one. The mouths
    // below are shared by both, as they are separate pictures.
    const std::string outfit = theme == 1 ? "dealer_faceup_" : "dealer_regular_";
    for (const char* pose : {"idle", "deal", "thumbsup"}) keys.push_back(outfit + pose);
    for (const char* mood : {"neutral", "smile", "bigsmile"})
        keys.push_back(std::string("dealer_mouth_") + mood);
    for (const char* key :
         {"card_highlight", "chip_icon",       "chip_shadow",    "chip_picker_mask",
          "logo_0",         "logo_1",          "button",         "button_deal",
          "button_split",   "button_house",    "button_double",  "button_close",
          "spot",           "frame",           "panel",          "shade",
          "white",          "black",           "banker_chip",    "players_icon",
          "arrow_left",     "arrow_right",     "tutorial_arrow", "dealer_bubble",
          "bigwin_header",  "bigwin_fireworks"})
        keys.emplace_back(key);
    return keys;
}

SDL_Surface* PictureMaker::Felt(int theme, int width, int height) const {
    return tableArt.Felt(theme, width, height);
}

SDL_Surface* PictureMaker::ChipIcon() const {
    return chipArt.Icon();
}

SDL_Surface* PictureMaker::Paint(std::string_view name, bool& nineSlice) const {
    nineSlice = false;
    const std::string_view backPrefix = table::CardFaces::BackPrefix;
    const std::string_view facePrefix = table::CardFaces::FacePrefix;
    int number = 0;
    double value = 0;
    // Numbered names are tried before Key. The sign is checked because ReadNumber would take "-1";
    // a name that fails here goes on to the later tests.
    if (StartsWith(name, backPrefix) && ReadNumber(name.substr(backPrefix.size()), number) &&
        number >= 0)
        return cardArt.Back(number);
    if (name == "card_highlight") return cardArt.Highlight();
    if (StartsWith(name, facePrefix) && ReadNumber(name.substr(facePrefix.size()), number))
        return cardArt.Face(number);
    if (name == "chip_icon") return chipArt.Icon();
    // The prefix is five characters long. "chip_shadow" and "chip_picker_mask" start with it too,
    // but their rest is not a number, so they fall through to their own tests below.
    if (StartsWith(name, "chip_") && ReadNumber(name.substr(5), value) && value > 0)
        return chipArt.Chip(value);
    const std::string key = Key(name);
    if (key == "felt_green" || key == "felt_blue")
        return tableArt.Felt(key == "felt_blue" ? 1 : 0, TableArt::FeltWidth, TableArt::FeltHeight);
    if (key == "logo_0") return tableArt.Logo(0);
    if (key == "logo_1") return tableArt.Logo(1);
    if (key == "white") return tableArt.White();
    if (key == "black") return tableArt.Black();
    if (key == "banker_chip") return tableArt.BankerChip();
    if (key == "arrow_left") return tableArt.Arrow(false);
    if (key == "arrow_right") return tableArt.Arrow(true);
    if (key == "dealer_bubble") return figureArt.Bubble();
    if (key == "bucket") return figureArt.Bucket();
    if (key == "chip_shadow") return tableArt.ChipShadow();
    if (key == "chip_picker_mask") return tableArt.PickerMask();
    if (key == "players_icon") return tableArt.PlayersIcon();
    if (key == "bigwin_header") return tableArt.BigWinHeader();
    if (key == "bigwin_fireworks") return tableArt.Fireworks();
    if (key == "tutorial_arrow") return tableArt.TutorialArrow();
    // This has to come before the general "dealer_" test, which would take "dealer_mouth_smile"
    // for an outfit and return null. The prefix is 13 characters long, and an unknown mood gives
    // null, not a neutral mouth.
    if (StartsWith(key, "dealer_mouth_")) {
        bool known = false;
        const FigureArt::Mouth mouth = MouthOf(std::string_view(key).substr(13), known);
        return known ? figureArt.MouthOnly(mouth) : nullptr;
    }
    // These three names give the complete figure in the regular outfit with its mouth painted in,
    // and the big smile also changes the pose to thumbs up.
    if (key == "dealer" || key == "dealer_neutral")
        return figureArt.Dealer(FigureArt::Pose::Idle, false, true, FigureArt::Mouth::Neutral);
    if (key == "dealer_smile")
        return figureArt.Dealer(FigureArt::Pose::Idle, false, true, FigureArt::Mouth::Smile);
    if (key == "dealer_bigsmile")
        return figureArt.Dealer(FigureArt::Pose::ThumbsUp, false, true, FigureArt::Mouth::BigSmile);
    // "dealer_<outfit>_<pose>": the figure without its mouth, which is laid over it.
    if (StartsWith(key, "dealer_")) {
        // The views look into key, which lives until the return; a substr of the string itself
        // would be a temporary. For "dealer_faceup_deal" the rest is "faceup_deal", and cutting 7
        // more characters leaves "deal"; "regular_" takes 8.
        const std::string_view rest = std::string_view(key).substr(7);
        const bool faceUp = rest.starts_with("faceup_");
        if (!faceUp && !rest.starts_with("regular_")) return nullptr;
        const std::string_view pose = rest.substr(faceUp ? 7 : 8);
        if (pose == "idle") return figureArt.Dealer(FigureArt::Pose::Idle, faceUp, false);
        if (pose == "deal") return figureArt.Dealer(FigureArt::Pose::Deal, faceUp, false);
        if (pose == "thumbsup") return figureArt.Dealer(FigureArt::Pose::ThumbsUp, faceUp, false);
        return nullptr;
    }
    if (key == "spot") return tableArt.Spot();
    if (key == "star" || key == "star_lit") return shellArt.Star(key == "star_lit");
    if (key == "toggle_on" || key == "toggle_off") return shellArt.Toggle(key == "toggle_on");
    if (key == "icon_gear") return shellArt.Gear();
    if (key == "speed_normal") return shellArt.SpeedBadge(1);
    if (key == "speed_fast") return shellArt.SpeedBadge(2);
    if (key == "speed_superfast") return shellArt.SpeedBadge(3);
    if (key == "lobby_table_0" || key == "lobby_table_1")
        return shellArt.TableTile(key == "lobby_table_1" ? 1 : 0);
    // Everything from here on stretches by its slices, so a new picture of fixed shape belongs
    // above this line and a stretching one below it.
    nineSlice = true;
    // Button gets the full key, kind included, and so chooses the look itself.
    if (Family(key, "button")) return tableArt.Button(key);
    if (key == "frame") return tableArt.Frame();
    if (key == "panel") return tableArt.Panel();
    if (key == "shade") return tableArt.Shade();
    // An unknown name has passed the line that set the flag, so it is cleared again before null is
    // returned.
    nineSlice = false;
    return nullptr;
}

}  // namespace paigow::frontend
