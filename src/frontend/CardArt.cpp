/*
 * Draws card faces, backs and a glow with Painter, in pixel coordinates on a 200 x 280 surface.
 * Face splits an id into suit and rank, lays down the blank card and the corner marks, then picks
 * pips, a court frame or one big ace; the joker takes its own path. Later fills cover earlier
 * ones, so the order of the calls in each method is part of the picture. Each public method ends
 * with Release, which hands the finished surface to the caller.
 */
#include "frontend/CardArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frontend/FontSet.h"
#include "frontend/Painter.h"

namespace paigow::frontend {

namespace {

constexpr float kW = static_cast<float>(CardArt::PixelWidth);
constexpr float kH = static_cast<float>(CardArt::PixelHeight);
constexpr float kCorner = 16;

constexpr engine::Color kRed{0.80f, 0.07f, 0.10f, 1};
constexpr engine::Color kBlack{0.08f, 0.08f, 0.10f, 1};
constexpr engine::Color kPaper{0.99f, 0.99f, 0.97f, 1};
constexpr engine::Color kEdge{0.55f, 0.55f, 0.58f, 1};

// Clubs, diamonds, hearts, spades, as the deck numbers the suits.
constexpr std::array<const char*, 4> kSuitGlyphs{"\u2663", "\u2666", "\u2665", "\u2660"};
constexpr std::array<const char*, 13> kRanks{"2", "3",  "4", "5", "6", "7", "8",
                                             "9", "10", "J", "Q", "K", "A"};

// Where the pips of a number card sit, in a 3 x 7 grid of the card's middle:
// column 0..2, row 0..6 (rows 4..6 are drawn upside down, as on a real card).
using Pip = std::pair<int, int>;
// Takes ranks 2 to 10 and does not check them: rank 7 reads entry 5, which has seven pips. The
// table is built on the first call and shared afterwards.
const std::vector<Pip>& PipLayout(int rank) {
    static const std::array<std::vector<Pip>, 9> kLayouts{{
        {{1, 0}, {1, 6}},
        {{1, 0}, {1, 3}, {1, 6}},
        {{0, 0}, {2, 0}, {0, 6}, {2, 6}},
        {{0, 0}, {2, 0}, {1, 3}, {0, 6}, {2, 6}},
        {{0, 0}, {2, 0}, {0, 3}, {2, 3}, {0, 6}, {2, 6}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 3}, {2, 3}, {0, 6}, {2, 6}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 3}, {2, 3}, {1, 5}, {0, 6}, {2, 6}},
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 3}, {0, 4}, {2, 4}, {0, 6}, {2, 6}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}, {0, 4}, {2, 4}, {1, 5}, {0, 6}, {2, 6}},
    }};
    return kLayouts[static_cast<std::size_t>(rank - 2)];
}

void Blank(Painter& p) {
    p.Fill(Shape::RoundedRect(1, 1, kW - 2, kH - 2, kCorner), kEdge);
    // Two pixels further in on each side, with a corner radius smaller by the same two, so the
    // grey rim keeps an even width round the corners.
    p.Fill(Shape::RoundedRect(3, 3, kW - 6, kH - 6, kCorner - 2), kPaper);
}

void CornerIndex(Painter& p, FontSet& fonts, const char* rank, const char* suit,
                 engine::Color ink) {
    TTF_Font* rankFont = fonts.Get(FontSet::Style::Bold, 40);
    TTF_Font* suitFont = fonts.Get(FontSet::Style::Regular, 34);
    p.Text(rank, rankFont, ink, 26, 30);
    p.Text(suit, suitFont, ink, 26, 66);
    // The same marks mirrored through the card's centre and turned upside down: (26, 30) becomes
    // (174, 250), so the card reads alike from both ends.
    p.Text(rank, rankFont, ink, kW - 26, kH - 30, true);
    p.Text(suit, suitFont, ink, kW - 26, kH - 66, true);
}

void Pips(Painter& p, FontSet& fonts, int rank, const char* suit, engine::Color ink) {
    TTF_Font* pipFont = fonts.Get(FontSet::Style::Regular, 46);
    const std::array<float, 3> columns{64, 100, 136};
    for (const auto& [column, row] : PipLayout(rank)) {
        // Row 0 lies at 52, row 3 at 139.9 and row 6 at 227.8, which centres the grid on the
        // card's middle at 140. The columns are likewise even about x = 100.
        const float y = 52 + static_cast<float>(row) * 29.3f;
        p.Text(suit, pipFont, ink, columns[static_cast<std::size_t>(column)], y, row > 3);
    }
}

void Court(Painter& p, FontSet& fonts, const char* rank, const char* suit, engine::Color ink) {
    const engine::Color gold{0.86f, 0.68f, 0.22f, 1};
    const engine::Color tint = Painter::Mix(ink, kPaper, 0.86f);
    p.Fill(Shape::RoundedRect(46, 44, kW - 92, kH - 88, 8), tint);
    p.Fill(Shape::Outline(Shape::RoundedRect(46, 44, kW - 92, kH - 88, 8), 4), gold);
    // The inner line sits 8 pixels inside the gold one on each side; changing one rectangle means
    // changing the other with it.
    p.Fill(Shape::Outline(Shape::RoundedRect(54, 52, kW - 108, kH - 104, 5), 2), ink);
    p.Text(rank, fonts.Get(FontSet::Style::Bold, 84), ink, kW * 0.5f, kH * 0.5f - 22);
    p.Text(suit, fonts.Get(FontSet::Style::Regular, 52), ink, kW * 0.5f, kH * 0.5f + 44);
}

void Joker(Painter& p, FontSet& fonts) {
    const engine::Color purple{0.42f, 0.14f, 0.60f, 1};
    const engine::Color gold{0.90f, 0.70f, 0.18f, 1};
    TTF_Font* letters = fonts.Get(FontSet::Style::Bold, 26);
    const char* word[] = {"J", "O", "K", "E", "R"};
    for (int i = 0; i < 5; ++i) {
        const float y = 30 + static_cast<float>(i) * 26;
        p.Text(word[i], letters, kRed, 22, y);
        // Read from the bottom up once the card is turned round.
        p.Text(word[i], letters, kBlack, kW - 22, kH - y, true);
    }
    // The jester's cap: three points with bells over a smiling face.
    const float cx = kW * 0.5f;
    p.Fill(Shape::Polygon({cx - 52, 138, cx - 62, 78, cx - 20, 112}), kRed);
    p.Fill(Shape::Polygon({cx - 22, 118, cx, 62, cx + 22, 118}), purple);
    p.Fill(Shape::Polygon({cx + 20, 112, cx + 62, 78, cx + 52, 138}), kRed);
    // Drawn after the points so that the band, from y 128 to 144, hides the lower corners of the
    // two outer ones at 138.
    p.Fill(Shape::RoundedRect(cx - 56, 128, 112, 16, 6), gold);
    for (const auto& [bx, by] :
         std::array<std::pair<float, float>, 3>{{{cx - 62, 78}, {cx, 62}, {cx + 62, 78}}})
        p.Fill(Shape::Circle(bx, by, 8), gold);
    p.Fill(Shape::Circle(cx, 172, 30), {0.98f, 0.86f, 0.74f, 1});
    p.Fill(Shape::Circle(cx - 11, 164, 4), kBlack);
    p.Fill(Shape::Circle(cx + 11, 164, 4), kBlack);
    // The mouth is a ring round the face's centre, cut to the part below y 176, which leaves the
    // lower arc as a smile.
    p.Fill(Shape::Intersect(Shape::Outline(Shape::Circle(cx, 172, 17), 4),
                            Shape::RoundedRect(cx - 20, 176, 40, 20, 0)),
           kRed);
    p.Fill(Shape::Polygon({cx - 34, 200, cx + 34, 200, cx + 20, 222, cx - 20, 222}), purple);
}

}  // namespace

SDL_Surface* CardArt::Face(std::int32_t globalId) const {
    if (globalId < 0 || globalId > 52) return nullptr;
    Painter p(PixelWidth, PixelHeight);
    Blank(p);
    // Handled before the split below: 52 / 13 is 4, one past the last suit glyph.
    if (globalId == 52) {
        Joker(p, fonts);
        return p.Release();
    }
    // Ids run through a suit from 2 to ace before the next suit begins. Id 27 gives suit 2 and
    // rank 3, the three of hearts; id 51 gives suit 3 and rank 14, the ace of spades.
    const int suit = globalId / 13;
    const int rank = globalId % 13 + 2;
    // Diamonds and hearts are red.
    const engine::Color ink = (suit == 1 || suit == 2) ? kRed : kBlack;
    const char* suitGlyph = kSuitGlyphs[static_cast<std::size_t>(suit)];
    const char* rankText = kRanks[static_cast<std::size_t>(rank - 2)];
    CornerIndex(p, fonts, rankText, suitGlyph, ink);
    // Ranks up to 10 have a pip layout, 14 is the ace with a single large glyph, and 11 to 13
    // remain for the court frame.
    if (rank <= 10) {
        Pips(p, fonts, rank, suitGlyph, ink);
    } else if (rank == 14) {
        p.Text(suitGlyph, fonts.Get(FontSet::Style::Regular, 120), ink, kW * 0.5f, kH * 0.5f);
    } else {
        Court(p, fonts, rankText, suitGlyph, ink);
    }
    return p.Release();
}

SDL_Surface* CardArt::Back(int backId) const {
    static constexpr std::array<engine::Color, BackCount> kBacks{{
        {0.70f, 0.10f, 0.14f, 1},
        {0.12f, 0.26f, 0.62f, 1},
        {0.08f, 0.45f, 0.26f, 1},
        {0.36f, 0.16f, 0.52f, 1},
    }};
    // Any id lands on one of the four colours: 5 wraps to 1, and -1 becomes the largest unsigned
    // value and wraps to 3.
    const engine::Color base = kBacks[static_cast<std::size_t>(backId) % kBacks.size()];
    const engine::Color light = Painter::Mix(base, {1, 1, 1, 1}, 0.35f);
    Painter p(PixelWidth, PixelHeight);
    p.Fill(Shape::RoundedRect(1, 1, kW - 2, kH - 2, kCorner), kEdge);
    p.Fill(Shape::RoundedRect(3, 3, kW - 6, kH - 6, kCorner - 2), kPaper);
    const Shape field = Shape::RoundedRect(14, 14, kW - 28, kH - 28, 8);
    // A diamond lattice over the field.
    p.Fill(field, [base, light](float x, float y) {
        const float u = std::fmod(x + y, 28.0f);
        // x - y can fall to nearly -280, and fmod keeps the sign, so negative values would all
        // pass the "v < 3" test and fill an area with the light colour. Adding 280, ten whole
        // periods, avoids that without shifting the pattern.
        const float v = std::fmod(x - y + 280.0f, 28.0f);
        // Lines are 3 pixels wide out of every 28, measured along x. At (20, 38) u is 2, so the
        // point is light; at (100, 140) both are 16, so it is base.
        const bool line = u < 3 || v < 3;
        return line ? light : base;
    });
    // The border follows the lattice to cover its cut ends, and the plain disc then clears a space
    // for the spade.
    p.Fill(Shape::Outline(field, 3), light);
    p.Fill(Shape::Circle(kW * 0.5f, kH * 0.5f, 30), base);
    p.Fill(Shape::Outline(Shape::Circle(kW * 0.5f, kH * 0.5f, 30), 4), light);
    p.Text("\u2660", fonts.Get(FontSet::Style::Regular, 36), light, kW * 0.5f, kH * 0.5f);
    return p.Release();
}

SDL_Surface* CardArt::Highlight() const {
    Painter p(PixelWidth, PixelHeight);
    // A golden glow hugging the card's edge, fading inwards.
    const Shape card = Shape::RoundedRect(2, 2, kW - 4, kH - 4, kCorner);
    p.Fill(card, [dist = card.distance](float x, float y) {
        // The shape's distance is negative inside, so this is the depth below the edge.
        const float inside = -dist(x, y);
        // Squaring makes the glow fall off quickly: alpha is 0.9 at the edge, 0.225 at 11 pixels
        // deep and 0 from 22 on. The clamp also covers points just outside the edge, where the
        // depth is negative.
        const float strength = std::clamp(1.0f - inside / 22.0f, 0.0f, 1.0f);
        return engine::Color{1.0f, 0.84f, 0.25f, 0.9f * strength * strength};
    });
    p.Fill(Shape::Outline(card, 4), {1.0f, 0.9f, 0.4f, 1});
    return p.Release();
}

}  // namespace paigow::frontend
