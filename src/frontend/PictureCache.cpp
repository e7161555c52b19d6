/*
 * Draws pictures from a cache of finished textures and decides for each draw how much of the size,
 * tint and fade is already in the pixels. Draw tries three forms, from everything drawn in down to
 * untinted, and has Make build a missing one only if its key was also asked for in the frame
 * before; failing all three, it stretches the art itself. Touch collects the keys asked for and
 * EndFrame passes them on to the next frame, so EndFrame must run once after each frame's drawing.
 * The entries map and the ages list hold the same keys and have to change together.
 */
#include "frontend/PictureCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "frontend/ArtLibrary.h"
#include "frontend/PictureScaler.h"

namespace paigow::frontend {

namespace {

// The smallest rectangle holding every pixel that is not clear, and whether
// every pixel is opaque. The picture is ARGB8888.
SDL_Rect Visible(SDL_Surface* picture, bool& opaque) {
    // The bounds start inside out, so the first visible pixel sets all four, and a right still at
    // -1 afterwards means that there was none.
    int left = picture->w;
    int top = picture->h;
    int right = -1;
    int bottom = -1;
    opaque = true;
    SDL_LockSurface(picture);
    for (int y = 0; y < picture->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            const Uint32 alpha = row[x] >> 24;
            if (alpha != 0xFF) opaque = false;
            if (alpha == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    SDL_UnlockSurface(picture);
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

// A nine-slice picture stretched piece by piece, corners kept square.
void DrawSlices(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, int slice,
                const SDL_Rect& to, int border) {
    // A border wider than half the target would make the corners overlap. For a target 20 wide and
    // a border of 16 it becomes 10, which leaves a middle column of no width, skipped below.
    border = std::min({border, to.w / 2, to.h / 2});
    const int s = slice;
    const std::array<int, 4> sx{0, s, width - s, width};
    const std::array<int, 4> sy{0, s, height - s, height};
    const std::array<int, 4> dx{to.x, to.x + border, to.x + to.w - border, to.x + to.w};
    const std::array<int, 4> dy{to.y, to.y + border, to.y + to.h - border, to.y + to.h};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const SDL_Rect from{sx[column], sy[row], sx[column + 1] - sx[column],
                                sy[row + 1] - sy[row]};
            const SDL_Rect piece{dx[column], dy[row], dx[column + 1] - dx[column],
                                 dy[row + 1] - dy[row]};
            if (piece.w <= 0 || piece.h <= 0) continue;
            SDL_RenderCopy(renderer, texture, &from, &piece);
        }
    }
}

}  // namespace

// Mixes in every field that Key's equality compares, so equal keys hash alike. Multiplying before
// each xor makes the order count: 40 by 60 and 60 by 40 give different sums.
std::size_t PictureCache::KeyHash::operator()(const Key& key) const {
    std::size_t h = std::hash<std::uint64_t>()(key.picture);
    for (const std::uint64_t part :
         {static_cast<std::uint64_t>(key.width), static_cast<std::uint64_t>(key.height),
          static_cast<std::uint64_t>(key.slice), static_cast<std::uint64_t>(key.tint),
          static_cast<std::uint64_t>(key.alpha)})
        h = h * 1099511628211ull ^ part;
    return h;
}

void PictureCache::TextureDeleter::operator()(SDL_Texture* texture) const {
    if (texture != nullptr) SDL_DestroyTexture(texture);
}

void PictureCache::SurfaceDeleter::operator()(SDL_Surface* surface) const {
    if (surface != nullptr) SDL_FreeSurface(surface);
}

PictureCache::PictureCache(SDL_Renderer* target, std::uint32_t pixelFormat, std::size_t budgetBytes)
    : renderer(target), format(pixelFormat), budget(budgetBytes) {}

// The maps destroy their textures here, so the renderer, which the cache only borrows, has to
// outlive it.
PictureCache::~PictureCache() = default;

// Leaves the surface with the caller and gives back null when SDL fails. Converting first means
// the texture already has the target's format and needs no conversion at each draw.
PictureCache::Texture PictureCache::Upload(SDL_Surface* surface) const {
    if (surface->format->format == format)
        return Texture(SDL_CreateTextureFromSurface(renderer, surface));
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0);
    if (converted == nullptr) return nullptr;
    Texture texture(SDL_CreateTextureFromSurface(renderer, converted));
    SDL_FreeSurface(converted);
    return texture;
}

// Builds the entry for a key that is not yet in the map; Find checks that first, since a second
// Make would add the key to ages and its bytes twice. The pointer returned stays good while the
// map grows, until Forget removes the entry.
PictureCache::Entry* PictureCache::Make(const Picture& picture, const Key& key) {
    SDL_Surface* art = picture.surface;
    SDL_Surface* sized = nullptr;
    // Art wanted exactly as it is skips the scaler, but is still converted into a new surface,
    // because sized is cut or freed below and the art must survive.
    if (key.width == art->w && key.height == art->h && key.slice == 0 && key.tint == Untinted &&
        key.alpha == 255) {
        sized = SDL_ConvertSurfaceFormat(art, SDL_PIXELFORMAT_ARGB8888, 0);
    } else {
        PictureScaler::Request request;
        request.width = key.width;
        request.height = key.height;
        request.slicePixels = key.slice > 0 ? picture.slicePixels : 0;
        request.sliceOnScreen = key.slice;
        // The fade is drawn in as a part of the tint's alpha.
        const auto alpha = static_cast<std::uint32_t>(((key.tint & 0xFF) * key.alpha + 127) / 255);
        // Two half fades multiply: a tint ending in 0x80 with a key alpha of 128 gives (128 * 128
        // + 127) / 255 = 64, so the request's tint ends in 0x40. The 127 rounds to the nearest.
        request.tint = (key.tint & 0xFFFFFF00) | alpha;
        sized = PictureScaler::Scale(art, request);
    }
    if (sized == nullptr) return nullptr;
    Entry entry;
    entry.kept = Visible(sized, entry.opaque);
    Surface piece;
    if (entry.kept.w == sized->w && entry.kept.h == sized->h) {
        piece.reset(sized);  // nothing to cut off
    } else {
        // A wholly clear picture gets no piece and no texture, yet its entry is stored all the
        // same, so it is not scaled again at each draw.
        if (entry.kept.w > 0) {
            piece.reset(SDL_CreateRGBSurfaceWithFormat(0, entry.kept.w, entry.kept.h, 32,
                                                       SDL_PIXELFORMAT_ARGB8888));
            if (piece) {
                // Without this the blit would blend the picture onto the empty piece and darken
                // its half-clear edges; now colour and alpha are copied unchanged.
                SDL_SetSurfaceBlendMode(sized, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(sized, &entry.kept, piece.get(), nullptr);
            }
        }
        SDL_FreeSurface(sized);
    }
    if (piece) {
        entry.texture = Upload(piece.get());
        if (!entry.texture) return nullptr;
        entry.bytes =
            static_cast<std::size_t>(entry.kept.w) * static_cast<std::size_t>(entry.kept.h) * 4;
        // A picture of 128 by 128 is just large enough: its 65536 bytes count twice, once for the
        // texture and once for the pixels that DrawFaded reads.
        if (entry.kept.w * entry.kept.h >= LargePixels) {
            entry.pixels = std::move(piece);
            entry.bytes *= 2;
        }
    }
    // New entries join at the recent end. Each remembers its place in the list, so a later use can
    // move it without a search. lastUsed is still 0 here and is set by the caller.
    ages.push_back(key);
    entry.age = std::prev(ages.end());
    bytes += entry.bytes;
    return &entries.emplace(key, std::move(entry)).first->second;
}

PictureCache::Entry* PictureCache::Find(const Picture& picture, const Key& key, bool make) {
    if (auto found = entries.find(key); found != entries.end()) return &found->second;
    return make ? Make(picture, key) : nullptr;
}

void PictureCache::Touch(const Picture& picture, const SDL_Rect& rect, std::uint32_t tint,
                         Uint8 alpha, int sliceOnScreen) {
    // The slice counts only for nine-slice pictures; for others it is zeroed so that differing
    // values share one key. Draw and Prepare have to do the same, or their keys would not match
    // these.
    const int slice = picture.slicePixels > 0 ? sliceOnScreen : 0;
    for (const Key& key : {Key{picture.id, rect.w, rect.h, slice, tint, alpha},
                           Key{picture.id, rect.w, rect.h, slice, tint, 255},
                           Key{picture.id, rect.w, rect.h, slice, Untinted, 255}}) {
        askedThisFrame.insert(key);
        if (auto found = entries.find(key); found != entries.end()) {
            found->second.lastUsed = frame;
            // Splicing moves the list node itself, so the iterator kept in the entry stays valid.
            ages.splice(ages.end(), ages, found->second.age);
        }
    }
}

void PictureCache::Draw(const Picture& picture, const SDL_Rect& rect, std::uint32_t tint,
                        Uint8 alpha, int sliceOnScreen, double angle, SDL_RendererFlip flip) {
    if (rect.w <= 0 || rect.h <= 0 || alpha == 0 || picture.surface == nullptr) return;
    const int slice = picture.slicePixels > 0 ? sliceOnScreen : 0;
    // The picture with everything drawn in, with its tint only, and untinted.
    const Key faded{picture.id, rect.w, rect.h, slice, tint, alpha};
    const Key tinted{picture.id, rect.w, rect.h, slice, tint, 255};
    const Key plain{picture.id, rect.w, rect.h, slice, Untinted, 255};
    // With a fade running 200, 190, 180, the faded key is new each frame and is not made, while
    // the tinted key stays the same and is made on the second frame. A form that already exists is
    // used whether steady or not.
    const bool steady[3]{makeAll || askedLastFrame.contains(faded),
                         makeAll || askedLastFrame.contains(tinted),
                         makeAll || askedLastFrame.contains(plain)};
    Touch(picture, rect, tint, alpha, sliceOnScreen);
    if (Entry* entry = Find(picture, faded, steady[0])) {
        DrawEntry(*entry, rect, Untinted, 255, angle, flip);
        return;
    }
    // The tint's own alpha is already in these pixels, so only the node's fade is left to apply.
    // This form is also the fallback when making the faded one failed.
    if (Entry* entry = Find(picture, tinted, steady[1])) {
        DrawEntry(*entry, rect, Untinted, alpha, angle, flip);
        return;
    }
    // The two remaining forms have no tint in them, so the tint's alpha and the fade are joined
    // into one factor for them.
    const auto fade = static_cast<Uint8>((alpha * (tint & 0xFF) + 127) / 255);
    if (Entry* entry = Find(picture, plain, steady[2])) {
        DrawEntry(*entry, rect, tint, fade, angle, flip);
        return;
    }
    DrawStretched(picture, rect, tint, fade, slice, angle, flip);
}

void PictureCache::Prepare(const Picture& picture, const SDL_Rect& rect, int sliceOnScreen) {
    if (rect.w <= 0 || rect.h <= 0 || picture.surface == nullptr || picture.plain) return;
    const Key plain{picture.id, rect.w, rect.h, picture.slicePixels > 0 ? sliceOnScreen : 0,
                    Untinted,   255};
    // Nothing has drawn the new entry yet, so without this mark its lastUsed of 0 could make
    // EndFrame drop it as long unused.
    if (Entry* entry = Find(picture, plain, true)) entry->lastUsed = frame;
}

void PictureCache::DrawEntry(Entry& entry, const SDL_Rect& rect, std::uint32_t colour, Uint8 alpha,
                             double angle, SDL_RendererFlip flip) {
    entry.lastUsed = frame;
    ages.splice(ages.end(), ages, entry.age);
    if (!entry.texture || alpha == 0) return;  // nothing but clear pixels at this size
    SDL_Rect to{rect.x + entry.kept.x, rect.y + entry.kept.y, entry.kept.w, entry.kept.h};
    // A flip swaps the clear borders. With rect.x 100, width 50 and a kept part 30 wide starting
    // at 5, the picture lies at 105 unflipped, but at 100 + 50 - 5 - 30 = 115 when mirrored.
    if ((flip & SDL_FLIP_HORIZONTAL) != 0) to.x = rect.x + rect.w - entry.kept.x - entry.kept.w;
    if ((flip & SDL_FLIP_VERTICAL) != 0) to.y = rect.y + rect.h - entry.kept.y - entry.kept.h;
    const bool straight = std::fmod(angle, 360.0) == 0 && flip == SDL_FLIP_NONE;
    if ((colour != Untinted || alpha != 255) && straight && entry.pixels &&
        DrawFaded(entry, to, colour, alpha))
        return;
    SDL_Texture* texture = entry.texture.get();
    // These settings stay on the texture after a draw, so they are set each time, even to neutral
    // values.
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(colour >> 24),
                           static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8));
    SDL_SetTextureAlphaMod(texture, alpha);
    // An opaque picture drawn whole is copied: much cheaper than blending it.
    SDL_SetTextureBlendMode(
        texture, entry.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (straight) {
        SDL_RenderCopy(renderer, texture, nullptr, &to);
    } else {
        // SDL takes the centre relative to the target, here the trimmed part, so it is shifted to
        // keep the turn about the middle of the full rect.
        const SDL_Point centre{rect.x + rect.w / 2 - to.x, rect.y + rect.h / 2 - to.y};
        SDL_RenderCopyEx(renderer, texture, nullptr, &to, angle, &centre, flip);
    }
}

// True means that the draw is dealt with, even if nothing of it shows; false sends DrawEntry on to
// the renderer's own fading. The output area starts out empty, so SetDrawArea must come first or
// nothing appears here.
bool PictureCache::DrawFaded(Entry& entry, const SDL_Rect& to, std::uint32_t colour, Uint8 alpha) {
    SDL_Rect shown{};
    if (!SDL_IntersectRect(&to, &output, &shown)) return true;
    SDL_Surface* source = entry.pixels.get();
    if (!entry.faded) {
        entry.faded.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STREAMING, source->w, source->h));
        if (!entry.faded) return false;
        SDL_SetTextureBlendMode(entry.faded.get(), SDL_BLENDMODE_BLEND);
    }
    // The visible part in the picture's own pixels: with to.x at -20 and the area starting at 0,
    // part.x is 20.
    const SDL_Rect part{shown.x - to.x, shown.y - to.y, shown.w, shown.h};
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(entry.faded.get(), &part, &locked, &pitch) != 0) return false;
    // Each channel times its factor out of 256 (255 counts as 256, so an
    // untouched channel stays as it is).
    const auto factor = [](std::uint32_t byte) { return byte + (byte >> 7); };
    // A factor byte of 128 becomes 129, so a channel of 200 turns into 200 * 129 >> 8 = 100.
    const std::uint32_t kr = factor((colour >> 24) & 0xFF);
    const std::uint32_t kg = factor((colour >> 16) & 0xFF);
    const std::uint32_t kb = factor((colour >> 8) & 0xFF);
    const std::uint32_t ka = factor(alpha);
    for (int y = 0; y < part.h; ++y) {
        const auto* from =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) +
                                            (part.y + y) * source->pitch) +
            part.x;
        // The lock points at the first pixel of the part, so only the source needs the part's
        // offset. Locked memory need not hold the old picture, so every pixel of the part is
        // written.
        auto* into = reinterpret_cast<Uint32*>(static_cast<Uint8*>(locked) + y * pitch);
        for (int x = 0; x < part.w; ++x) {
            const Uint32 p = from[x];
            into[x] = ((p >> 24) * ka >> 8) << 24 | (((p >> 16) & 0xFF) * kr >> 8) << 16 |
                      (((p >> 8) & 0xFF) * kg >> 8) << 8 | ((p & 0xFF) * kb >> 8);
        }
    }
    SDL_UnlockTexture(entry.faded.get());
    SDL_RenderCopy(renderer, entry.faded.get(), &part, &shown);
    return true;
}

void PictureCache::DrawStretched(const Picture& picture, const SDL_Rect& rect, std::uint32_t tint,
                                 Uint8 alpha, int sliceOnScreen, double angle,
                                 SDL_RendererFlip flip) {
    // The texture is kept by picture id and not renewed while in use, so changed art needs a new
    // id to show.
    Stretchable& art = stretchables[picture.id];
    if (!art.texture) {
        art.texture = Upload(picture.surface);
        if (!art.texture) return;
        SDL_SetTextureBlendMode(art.texture.get(), SDL_BLENDMODE_BLEND);
        // Only what is on the move is stretched, for a frame at a time: the
        // nearest pixel does, at a fraction of the cost of blending four.
        SDL_SetTextureScaleMode(art.texture.get(), SDL_ScaleModeNearest);
    }
    art.lastUsed = frame;
    SDL_Texture* texture = art.texture.get();
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(tint >> 24), static_cast<Uint8>(tint >> 16),
                           static_cast<Uint8>(tint >> 8));
    SDL_SetTextureAlphaMod(texture, alpha);
    // The slices are drawn as upright pieces, so a turned or flipped picture is stretched whole,
    // corners included.
    if (sliceOnScreen > 0 && std::fmod(angle, 360.0) == 0 && flip == SDL_FLIP_NONE) {
        DrawSlices(renderer, texture, picture.surface->w, picture.surface->h, picture.slicePixels,
                   rect, sliceOnScreen);
    } else {
        SDL_RenderCopyEx(renderer, texture, nullptr, &rect, angle, nullptr, flip);
    }
}

// The map entry goes last, because its size and list position are read from it first.
void PictureCache::Forget(std::unordered_map<Key, Entry, KeyHash>::iterator entry) {
    bytes -= entry->second.bytes;
    ages.erase(entry->second.age);
    entries.erase(entry);
}

void PictureCache::EndFrame() {
    makeAll = false;
    // This frame's keys become last frame's, and the older set is emptied for reuse.
    std::swap(askedLastFrame, askedThisFrame);
    askedThisFrame.clear();
    ++frame;
    while (!ages.empty()) {
        auto oldest = entries.find(ages.front());
        // Within the budget, an entry last used in frame 100 stays up to frame 700 and goes at
        // 701. Over the budget the oldest go regardless of age, until the total fits.
        if (bytes <= budget && oldest->second.lastUsed + KeepFrames >= frame) break;
        Forget(oldest);
    }
    std::erase_if(stretchables,
                  [this](const auto& art) { return art.second.lastUsed + KeepFrames < frame; });
}

}  // namespace paigow::frontend
