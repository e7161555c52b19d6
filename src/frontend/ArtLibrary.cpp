#include "frontend/ArtLibrary.h"

#include <SDL.h>

#include <charconv>
#include <cstdlib>

#include "engine/Log.h"
#include "table/round/CardFaces.h"

namespace paigow::frontend {

namespace {

bool StartsWith(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && name.substr(0, prefix.size()) == prefix;
}

// "button" or "button_<kind>".
bool Family(std::string_view name, std::string_view family) {
    return name == family ||
           (StartsWith(name, family) && name.size() > family.size() && name[family.size()] == '_');
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

constexpr std::int32_t kPickerChips[] = {100,    500,     1000,    5000,     25000,   100000,
                                         500000, 1000000, 5000000, 10000000, 20000000};

}  // namespace

void ArtLibrary::TextureDeleter::operator()(SDL_Texture* texture) const {
    if (texture != nullptr) SDL_DestroyTexture(texture);
}

ArtLibrary::ArtLibrary(SDL_Renderer* target, FontSet& fonts, engine::Log& gameLog)
    : renderer(target), log(gameLog), cardArt(fonts), chipArt(fonts), tableArt(fonts) {}

ArtLibrary::~ArtLibrary() {
    entries.clear();
    if (chipIcon != nullptr) SDL_FreeSurface(chipIcon);
}

SDL_Surface* ArtLibrary::ChipIconSurface() {
    if (chipIcon == nullptr) chipIcon = chipArt.Icon();
    return chipIcon;
}

SDL_Surface* ArtLibrary::Paint(std::string_view name, bool& nineSlice) const {
    nineSlice = false;
    const std::string_view backPrefix = table::CardFaces::BackPrefix;
    const std::string_view facePrefix = table::CardFaces::FacePrefix;
    int number = 0;
    double value = 0;
    if (StartsWith(name, backPrefix) && ReadNumber(name.substr(backPrefix.size()), number) &&
        number >= 0)
        return cardArt.Back(number);
    if (name == "card_highlight") return cardArt.Highlight();
    if (StartsWith(name, facePrefix) && ReadNumber(name.substr(facePrefix.size()), number))
        return cardArt.Face(number);
    if (name == "chip_icon") return chipArt.Icon();
    if (StartsWith(name, "chip_") && ReadNumber(name.substr(5), value) && value > 0)
        return chipArt.Chip(value);
    if (name == "felt_green" || name == "felt_0" || name == "felt_regular") return tableArt.Felt(0);
    if (name == "felt_blue" || name == "felt_1" || name == "felt_faceup") return tableArt.Felt(1);
    if (name == "logo_0") return tableArt.Logo(0);
    if (name == "logo_1") return tableArt.Logo(1);
    if (name == "white") return tableArt.White();
    if (name == "banker_chip") return tableArt.BankerChip();
    if (name == "arrow_left") return tableArt.Arrow(false);
    if (name == "arrow_right") return tableArt.Arrow(true);
    if (name == "bubble" || name == "dealer_bubble") return figureArt.Bubble();
    if (name == "bucket") return figureArt.Bucket();
    if (name == "chip_shadow") return tableArt.ChipShadow();
    if (name == "chip_picker_mask") return tableArt.PickerMask();
    if (name == "players_icon") return tableArt.PlayersIcon();
    if (name == "bigwin_fader" || name == "black") return tableArt.Black();
    if (name == "bigwin_header") return tableArt.BigWinHeader();
    if (name == "bigwin_fireworks") return tableArt.Fireworks();
    if (name == "tutorial_arrow") return tableArt.TutorialArrow();
    if (StartsWith(name, "dealer_mouth_")) {
        const std::string_view mood = name.substr(13);
        if (mood == "neutral" || mood == "0") return figureArt.MouthOnly(FigureArt::Mouth::Neutral);
        if (mood == "smile" || mood == "1") return figureArt.MouthOnly(FigureArt::Mouth::Smile);
        if (mood == "bigsmile" || mood == "2")
            return figureArt.MouthOnly(FigureArt::Mouth::BigSmile);
        return nullptr;
    }
    if (name == "dealer" || name == "dealer_neutral")
        return figureArt.Dealer(FigureArt::Pose::Idle, false, true, FigureArt::Mouth::Neutral);
    if (name == "dealer_smile")
        return figureArt.Dealer(FigureArt::Pose::Idle, false, true, FigureArt::Mouth::Smile);
    if (name == "dealer_bigsmile")
        return figureArt.Dealer(FigureArt::Pose::ThumbsUp, false, true, FigureArt::Mouth::BigSmile);
    // "dealer_<outfit>_<pose>": the figure without its mouth, which is laid over it.
    if (StartsWith(name, "dealer_")) {
        const std::string_view rest = name.substr(7);
        const bool faceUp = rest.starts_with("faceup_");
        if (!faceUp && !rest.starts_with("regular_")) return nullptr;
        const std::string_view pose = rest.substr(faceUp ? 7 : 8);
        if (pose == "idle") return figureArt.Dealer(FigureArt::Pose::Idle, faceUp, false);
        if (pose == "deal") return figureArt.Dealer(FigureArt::Pose::Deal, faceUp, false);
        if (pose == "thumbsup") return figureArt.Dealer(FigureArt::Pose::ThumbsUp, faceUp, false);
        return nullptr;
    }
    if (Family(name, "spot")) return tableArt.Spot();
    nineSlice = true;
    if (Family(name, "button")) return tableArt.Button(name);
    if (Family(name, "frame") || name == "hand_frame") return tableArt.Frame();
    if (Family(name, "panel")) return tableArt.Panel();
    nineSlice = false;
    return nullptr;
}

const Sprite* ArtLibrary::Get(std::string_view name) {
    if (auto found = entries.find(name); found != entries.end()) return &found->second.sprite;
    bool nineSlice = false;
    SDL_Surface* surface = Paint(name, nineSlice);
    if (surface == nullptr) {
        if (unknownNames.insert(std::string(name)).second)
            log.Warning("No picture named '" + std::string(name) + "'; drawing a plain panel");
        surface = tableArt.Panel();
        nineSlice = true;
    }
    Entry entry;
    entry.texture.reset(SDL_CreateTextureFromSurface(renderer, surface));
    entry.sprite.texture = entry.texture.get();
    entry.sprite.width = surface->w;
    entry.sprite.height = surface->h;
    if (nineSlice) {
        entry.sprite.slicePixels = TableArt::CornerPixels;
        entry.sprite.sliceUnits = TableArt::CornerUnits;
    }
    SDL_FreeSurface(surface);
    if (entry.texture) SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    return &entries.emplace(std::string(name), std::move(entry)).first->second.sprite;
}

void ArtLibrary::Preload(int theme) {
    for (std::int32_t id = 0; id <= 52; ++id) Get(table::CardFaces::FaceSprite(id));
    for (int back = 0; back < table::CardFaces::BackCount; ++back)
        Get(table::CardFaces::BackSprite(back));
    Get("card_highlight");
    for (std::int32_t chip : kPickerChips) Get("chip_" + std::to_string(chip));
    Get(theme == 1 ? "felt_blue" : "felt_green");
}

}  // namespace paigow::frontend
