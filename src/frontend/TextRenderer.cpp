/*
 * Draws rich text through a cache of finished textures. Written is the centre: it looks the text
 * up by content, colour and box size, and on a miss parses it into lines, picks a font size that
 * fits, composes the lines on a surface and uploads that as a texture. Draw and Extent both go
 * through Written and Target, so the reported rectangle matches the drawn one. Opacity, squeeze
 * and rotation are applied when the texture is copied, so animating them needs no new texture.
 * EndFrame must be called once per frame, as its counter decides when unused textures are dropped.
 */
#include "frontend/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/ArtLibrary.h"

namespace paigow::frontend {

namespace {

// Texts not drawn for this many frames give their texture back.
constexpr std::uint64_t kKeepFrames = 90;
// Canvas units of a line when the text box has no height.
constexpr float kDefaultLineUnits = 32;

// Colours become part of the cache key at 8 bits a channel, so two colours that round to the same
// bytes share a texture.
std::uint32_t Pack(engine::Color c) {
    const auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

SDL_Color ToSdl(engine::Color c) {
    const auto byte = [](float v) {
        // Clamping before the cast keeps the number within 0 to 255, where a Uint8 would otherwise
        // wrap.
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The UTF-8 characters of a text, one string each.
std::vector<std::string> Characters(const std::string& text) {
    // Expects valid UTF-8. The lead byte tells the length: 0x41 is one byte, 0xC3 starts two and
    // 0xE2 starts three. Accents written as separate code points count as characters of their own.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

// Copies src onto dst (ARGB8888) at (x, y), keeping what lies under src's clear pixels.
void Overlay(SDL_Surface* src, SDL_Surface* dst, int x, int y, const engine::Color* tint) {
    // The shifts below rely on the ARGB8888 layout, so the source is converted to it whatever its
    // format. If that fails, dst is left as it was.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return;
    const std::array<float, 3> factor = tint != nullptr
                                            ? std::array<float, 3>{tint->r, tint->g, tint->b}
                                            : std::array<float, 3>{1, 1, 1};
    SDL_LockSurface(argb);
    SDL_LockSurface(dst);
    for (int sy = 0; sy < argb->h; ++sy) {
        const int ty = y + sy;
        if (ty < 0 || ty >= dst->h) continue;
        // Rows are found through pitch, which counts bytes and may be larger than the width times
        // four.
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                           sy * argb->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
        for (int sx = 0; sx < argb->w; ++sx) {
            const int tx = x + sx;
            if (tx < 0 || tx >= dst->w) continue;
            const Uint32 s = from[sx];
            const float sa = static_cast<float>(s >> 24) / 255.0f;
            if (sa <= 0) continue;
            const Uint32 d = to[tx];
            // Onto a clear pixel (most of them): the source as it is.
            if ((d >> 24) == 0 && tint == nullptr) {
                to[tx] = s;
                continue;
            }
            // Source-over blending with colours not premultiplied by alpha. Two half-clear pixels
            // give outA = 0.5 + 0.5 * 0.5 = 0.75, with the source weighing two thirds of the
            // colour. Clear source pixels were skipped above, so outA is above zero and can be
            // divided by.
            const float da = static_cast<float>(d >> 24) / 255.0f;
            const float outA = sa + da * (1 - sa);
            Uint32 blended = static_cast<Uint32>(outA * 255.0f + 0.5f) << 24;
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;  // red, green, blue
                const float sc = static_cast<float>((s >> shift) & 0xFF) / 255.0f *
                                 factor[static_cast<std::size_t>(c)];
                const float dc = static_cast<float>((d >> shift) & 0xFF) / 255.0f;
                // Rounded by adding a half: lround for every channel costs more than the blend.
                blended |=
                    static_cast<Uint32>((sc * sa + dc * da * (1 - sa)) / outA * 255.0f + 0.5f)
                    << shift;
            }
            to[tx] = blended;
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
}

}  // namespace

void TextRenderer::TextureDeleter::operator()(SDL_Texture* texture) const {
    if (texture != nullptr) SDL_DestroyTexture(texture);
}

TextRenderer::TextRenderer(SDL_Renderer* target, std::uint32_t pixelFormat, FontSet& fontSet,
                           ArtLibrary& artLibrary)
    : renderer(target), format(pixelFormat), fonts(fontSet), art(artLibrary) {}

// The cached textures go with this object, so it must be destroyed while the SDL renderer is still
// alive: destroying a renderer frees its textures too.
TextRenderer::~TextRenderer() = default;

TTF_Font* TextRenderer::FontFor(const TextRun& run, int fontPixels) {
    return fonts.Get(run.bold ? FontSet::Style::Bold : FontSet::Style::Regular, fontPixels);
}

// Compose moves its pen by this same width, so measuring and drawing must keep agreeing. A
// monospaced run takes its step from the font size or from canvas units: 0.6 em at 40 pixels is 24
// pixels a character, and 20 units at scale 1.5 is 30.
float TextRenderer::RunWidth(const TextRun& run, int fontPixels, float canvasScale) {
    if (run.chipIcon) return static_cast<float>(fontPixels) * 1.05f;
    if (run.monospace > 0) {
        const float advance = run.monospaceInEm ? run.monospace * static_cast<float>(fontPixels)
                                                : run.monospace * canvasScale;
        return advance * static_cast<float>(Characters(run.text).size());
    }
    TTF_Font* font = FontFor(run, fontPixels);
    int w = 0;
    int h = 0;
    // Without a font or any text the width stays 0.
    if (font != nullptr && !run.text.empty()) TTF_SizeUTF8(font, run.text.c_str(), &w, &h);
    return static_cast<float>(w);
}

float TextRenderer::LineWidth(const TextLine& line, int fontPixels, float canvasScale) {
    float width = 0;
    for (const TextRun& run : line) width += RunWidth(run, fontPixels, canvasScale);
    return width;
}

// Starts from the height, then shrinks until the widest line fits. A 60 pixel box with two lines
// gives 30 pixels a line and a first size of 21. The size never goes below 4.
int TextRenderer::FitFontSize(const std::vector<TextLine>& lines, float boxWidth, float boxHeight,
                              float canvasScale) {
    const float lineHeight = boxHeight > 1 ? boxHeight / static_cast<float>(lines.size())
                                           : kDefaultLineUnits * canvasScale;
    int size = std::max(4, static_cast<int>(lineHeight * 0.72f));
    // A box without a width sets no limit, so the height alone decides.
    if (boxWidth <= 1) return size;
    // Shrinking is not quite proportional (hinting), so measure again after each step.
    for (int attempt = 0; attempt < 4 && size > 4; ++attempt) {
        float widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, LineWidth(line, size, canvasScale));
        if (widest <= boxWidth * 0.98f) break;
        // The 2% margin leaves room for rounding. At size 40, a 300 pixel line in a 200 pixel box
        // gives 40 * 196 / 300, so 26 is measured next. After four rounds the last size stands.
        size = std::max(4, static_cast<int>(static_cast<float>(size) * boxWidth * 0.98f / widest));
    }
    return size;
}

// Returns a new surface that the caller must free, or null when the regular font or the surface
// cannot be had.
SDL_Surface* TextRenderer::Compose(const std::vector<TextLine>& lines, int fontPixels,
                                   float canvasScale) {
    TTF_Font* regular = fonts.Get(FontSet::Style::Regular, fontPixels);
    if (regular == nullptr) return nullptr;
    // The regular font sets the line height and baseline for bold lines as well, so the rows stay
    // evenly spaced.
    const int lineHeight = TTF_FontLineSkip(regular);
    std::vector<float> widths;
    float widest = 1;
    for (const TextLine& line : lines) {
        widths.push_back(LineWidth(line, fontPixels, canvasScale));
        widest = std::max(widest, widths.back());
    }
    // The two extra pixels are a margin of one on each side, which is why the pen starts at 1
    // below. As widest starts at 1, empty text still gets a surface of valid size.
    const int surfaceWidth = static_cast<int>(std::ceil(widest)) + 2;
    const int surfaceHeight = std::max(1, lineHeight * static_cast<int>(lines.size()));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, surfaceWidth, surfaceHeight, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    const int ascent = TTF_FontAscent(regular);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // Lines are centred against the widest one, whatever the alignment; that places the
        // finished block as a whole in Target. With widths 100 and 60, the second line starts at
        // 21.
        float x = (widest - widths[l]) * 0.5f + 1;
        const int top = static_cast<int>(l) * lineHeight;
        for (const TextRun& run : lines[l]) {
            const float runWidth = RunWidth(run, fontPixels, canvasScale);
            if (run.chipIcon) {
                SDL_Surface* icon = art.ChipIconSurface();
                const int side =
                    std::max(1, static_cast<int>(static_cast<float>(fontPixels) * 0.95f));
                SDL_Surface* scaled =
                    SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
                if (icon != nullptr && scaled != nullptr) {
                    // Without blending, the scaled copy takes over the icon's own alpha; Overlay
                    // then does the blending onto the text.
                    SDL_SetSurfaceBlendMode(icon, SDL_BLENDMODE_NONE);
                    SDL_BlitScaled(icon, nullptr, scaled, nullptr);
                    // The icon's foot hangs an eighth of the font size below the baseline, 5
                    // pixels at size 40, which sets it level with the text rather than on top of
                    // it.
                    const int iconTop = top + ascent - side + fontPixels / 8;
                    Overlay(scaled, out,
                            static_cast<int>(x + (runWidth - static_cast<float>(side)) * 0.5f),
                            iconTop, run.iconTinted ? &run.color : nullptr);
                }
                if (scaled != nullptr) SDL_FreeSurface(scaled);
            } else if (!run.text.empty()) {
                TTF_Font* font = FontFor(run, fontPixels);
                const SDL_Color ink = ToSdl(run.color);
                if (run.monospace > 0) {
                    const std::vector<std::string> characters = Characters(run.text);
                    // Gives back the step RunWidth used. The text is not empty here, so there is
                    // at least one character to divide by.
                    const float advance = runWidth / static_cast<float>(characters.size());
                    for (std::size_t c = 0; c < characters.size(); ++c) {
                        SDL_Surface* glyph =
                            TTF_RenderUTF8_Blended(font, characters[c].c_str(), ink);
                        // A glyph that cannot be rendered leaves its cell blank, and those after
                        // it keep their places because positions come from the index.
                        if (glyph == nullptr) continue;
                        // Glyphs are centred in their cells: with a step of 24, a 14 pixel glyph
                        // at index 1 has its middle at x + 36 and its left edge at x + 29.
                        const float cx = x + advance * (static_cast<float>(c) + 0.5f);
                        Overlay(glyph, out,
                                static_cast<int>(cx - static_cast<float>(glyph->w) * 0.5f), top,
                                nullptr);
                        SDL_FreeSurface(glyph);
                    }
                } else if (SDL_Surface* glyphs =
                               TTF_RenderUTF8_Blended(font, run.text.c_str(), ink)) {
                    Overlay(glyphs, out, static_cast<int>(x), top, nullptr);
                    SDL_FreeSurface(glyphs);
                }
                if (run.strike) {
                    // The bar sits about three tenths of the font size above the baseline. At size
                    // 40 it is 3 pixels thick and starts 13 above. SDL_FillRect overwrites instead
                    // of blending, so it has to come after the glyphs.
                    const int thickness = std::max(1, fontPixels / 12);
                    SDL_Rect bar{static_cast<int>(x),
                                 top + ascent - fontPixels * 3 / 10 - thickness / 2,
                                 static_cast<int>(runWidth), thickness};
                    SDL_FillRect(out, &bar, SDL_MapRGBA(out->format, ink.r, ink.g, ink.b, ink.a));
                }
            }
            x += runWidth;
        }
    }
    return out;
}

// The pointer leads into the cache, so it should be used at once and not kept past EndFrame, which
// may erase the entry. Null means that some step failed; nothing is stored then, so the next call
// tries again.
TextRenderer::Cached* TextRenderer::Written(const std::string& richText, engine::Color color,
                                            PixelRect box, float canvasScale) {
    // The box's size is in the key but its position is not, so text that moves keeps its texture
    // while text that is resized is written anew.
    const Key key{richText, Pack(color), static_cast<int>(std::lround(box.w)),
                  static_cast<int>(std::lround(box.h))};
    auto found = cache.find(key);
    if (found == cache.end()) {
        // The text is laid out opaque, since fading is left to Draw's alpha.
        const std::vector<TextLine> lines =
            RichTextLayout::Parse(richText, {color.r, color.g, color.b, 1});
        const int size = FitFontSize(lines, box.w, box.h, canvasScale);
        SDL_Surface* surface = Compose(lines, size, canvasScale);
        if (surface == nullptr) return nullptr;
        SDL_Surface* converted = surface;
        // The surface is brought to the renderer's pixel format first. The old one is freed right
        // after the conversion, whether or not that worked.
        if (surface->format->format != format) {
            converted = SDL_ConvertSurfaceFormat(surface, format, 0);
            SDL_FreeSurface(surface);
            if (converted == nullptr) return nullptr;
        }
        Cached entry;
        entry.texture.reset(SDL_CreateTextureFromSurface(renderer, converted));
        entry.width = converted->w;
        entry.height = converted->h;
        SDL_FreeSurface(converted);
        if (!entry.texture) return nullptr;
        SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
        found = cache.emplace(key, std::move(entry)).first;
    }
    // Done on hits as well as misses, which keeps text in use from ageing out.
    found->second.lastUsed = frame;
    return &found->second;
}

// The squeeze narrows the width alone, and the block is always centred vertically. Centred text
// wider than its box spills equally on both sides: 240 pixels in a box of 200 start 20 to its
// left.
SDL_Rect TextRenderer::Target(const Cached& entry, PixelRect box, float squeezeX,
                              engine::Node::TextAlignment alignment) {
    const float w = static_cast<float>(entry.width) * squeezeX;
    const float h = static_cast<float>(entry.height);
    float x = box.x + (box.w - w) * 0.5f;
    if (alignment == engine::Node::TextAlignment::Left) x = box.x;
    if (alignment == engine::Node::TextAlignment::Right) x = box.x + box.w - w;
    // Whole pixels: the text is drawn at the size it was written, unstretched.
    return {static_cast<int>(std::lround(x)),
            static_cast<int>(std::lround(box.y + (box.h - h) * 0.5f)),
            static_cast<int>(std::lround(w)), entry.height};
}

// Measuring goes through Written, so it may create the texture and counts as a use of it. Empty or
// failed text gives an empty rectangle.
SDL_Rect TextRenderer::Extent(const std::string& richText, engine::Color color, PixelRect box,
                              float squeezeX, float canvasScale,
                              engine::Node::TextAlignment alignment) {
    const Cached* entry = richText.empty() ? nullptr : Written(richText, color, box, canvasScale);
    return entry != nullptr ? Target(*entry, box, squeezeX, alignment) : SDL_Rect{0, 0, 0, 0};
}

void TextRenderer::Draw(const std::string& richText, engine::Color color, std::uint8_t alpha,
                        PixelRect box, double angle, float squeezeX, float canvasScale,
                        engine::Node::TextAlignment alignment) {
    // Fully faded text returns before the cache is touched, so its texture ages out like that of
    // text no longer drawn.
    if (richText.empty() || alpha == 0) return;
    Cached* entry = Written(richText, color, box, canvasScale);
    if (entry == nullptr) return;
    const SDL_Rect target = Target(*entry, box, squeezeX, alignment);
    // Set on every draw because texts with the same key share one texture, which still holds the
    // alpha of its last use.
    SDL_SetTextureAlphaMod(entry->texture.get(), alpha);
    // The null centre makes SDL rotate about the middle of target, clockwise in degrees.
    SDL_RenderCopyEx(renderer, entry->texture.get(), nullptr, &target, angle, nullptr,
                     SDL_FLIP_NONE);
}

// Text last used at frame 10 is kept while the counter is at most 100 and dropped when it reaches
// 101. Erasing an entry also destroys its texture through TextureDeleter.
void TextRenderer::EndFrame() {
    ++frame;
    std::erase_if(cache,
                  [this](const auto& item) { return frame - item.second.lastUsed > kKeepFrames; });
}

}  // namespace paigow::frontend
