/*
 * Draws the dealer, his mouth, a speech bubble and a bucket as flat shapes laid over one another
 * by a Painter. Each public method makes a Painter of a fixed size, fills shapes from back to
 * front and returns what Release gives. The order of the fills matters, since later shapes cover
 * earlier ones. No state is kept between calls, so a picture depends only on the arguments. Dealer
 * and MouthOnly share PaintMouth, so a mouth drawn apart has the same form as one painted on the
 * face.
 */
#include "frontend/FigureArt.h"

#include <algorithm>
#include <cstdlib>

#include "frontend/Painter.h"

namespace paigow::frontend {

namespace {

constexpr engine::Color kSkin{0.96f, 0.80f, 0.66f, 1};
constexpr engine::Color kHair{0.22f, 0.14f, 0.08f, 1};
constexpr engine::Color kInk{0.12f, 0.08f, 0.08f, 1};
constexpr engine::Color kLips{0.66f, 0.18f, 0.18f, 1};
// Also used for the whites of the eyes and the pale strip in the big smile.
constexpr engine::Color kShirt{0.97f, 0.97f, 0.95f, 1};

// The mouth centred on (cx, cy), s pixels per unit.
void PaintMouth(Painter& p, float cx, float cy, float s, FigureArt::Mouth mouth) {
    // Offsets and thicknesses are all multiplied by s, so the form stays the same at any size: the
    // neutral mouth's end points are 28 units apart, 22.4 pixels at the face's 0.8 and 36.4 at
    // MouthOnly's 1.3.
    switch (mouth) {
        case FigureArt::Mouth::Neutral:
            p.Fill(Shape::Segment(cx - 14 * s, cy, cx + 14 * s, cy, 5 * s), kLips);
            break;
        // The circle's centre is 16 units above the mouth's and the rectangle starts 6 above it,
        // so just the bottom arc is left, reaching about 6 units below the centre.
        case FigureArt::Mouth::Smile:
            // The lower part of a ring.
            p.Fill(Shape::Intersect(Shape::Outline(Shape::Circle(cx, cy - 16 * s, 22 * s), 5 * s),
                                    Shape::RoundedRect(cx - 30 * s, cy - 6 * s, 60 * s, 30 * s, 0)),
                   kLips);
            break;
        // The pale strip is cut with the same opening so that it cannot spill over the lips, and
        // the outline comes last to cover the edges of both.
        case FigureArt::Mouth::BigSmile: {
            const Shape open =
                Shape::Intersect(Shape::Circle(cx, cy - 14 * s, 26 * s),
                                 Shape::RoundedRect(cx - 30 * s, cy - 6 * s, 60 * s, 30 * s, 0));
            p.Fill(open, {0.45f, 0.06f, 0.08f, 1});
            p.Fill(Shape::Intersect(open,
                                    Shape::RoundedRect(cx - 30 * s, cy - 6 * s, 60 * s, 7 * s, 0)),
                   kShirt);
            p.Fill(Shape::Outline(open, 3 * s), kLips);
            break;
        }
    }
}

// The arm runs from the shoulder (sx, sy) to the hand (ex, ey); the hand is filled second so that
// it lies over the sleeve's end.
void PaintArm(Painter& p, float sx, float sy, float ex, float ey, engine::Color sleeve) {
    p.Fill(Shape::Segment(sx, sy, ex, ey, 30), sleeve);
    p.Fill(Shape::Circle(ex, ey, 14), kSkin);
}

}  // namespace

SDL_Surface* FigureArt::Dealer(Pose pose, bool faceUp, bool withMouth, Mouth mouth) const {
    const engine::Color vest =
        faceUp ? engine::Color{0.10f, 0.18f, 0.40f, 1} : engine::Color{0.10f, 0.10f, 0.13f, 1};
    const engine::Color tie =
        faceUp ? engine::Color{0.90f, 0.72f, 0.20f, 1} : engine::Color{0.80f, 0.10f, 0.14f, 1};
    Painter p(DealerWidth, DealerHeight);
    // The middle is 120. The offsets from it are plain pixels, so a change of DealerWidth would
    // move the figure without scaling it.
    const float cx = DealerWidth * 0.5f;
    // Body: shoulders and vest over a white shirt.
    p.Fill(Shape::RoundedRect(cx - 92, 130, 184, 210, 46), vest);
    p.Fill(Shape::Polygon({cx - 30, 128, cx + 30, 128, cx, 220}), kShirt);
    // The buttons start at 236, below the shirt's point at 220.
    for (const float y : {236.0f, 262.0f, 288.0f})
        p.Fill(Shape::Circle(cx, y, 5), {0.85f, 0.70f, 0.30f, 1});
    // Neck and bow tie.
    p.Fill(Shape::RoundedRect(cx - 18, 100, 36, 36, 8), Painter::Shade(kSkin, 0.9f));
    // Two triangles meet at (cx, 138), and the knot is drawn over the point where they touch.
    p.Fill(Shape::Polygon({cx, 138, cx - 26, 126, cx - 26, 150}), tie);
    p.Fill(Shape::Polygon({cx, 138, cx + 26, 126, cx + 26, 150}), tie);
    p.Fill(Shape::Circle(cx, 138, 7), Painter::Shade(tie, 0.8f));
    // Arms by pose.
    switch (pose) {
        // The shoulders stay at cx - 80 and cx + 80 in each pose; only the hands move. The arms
        // come after the body so that they lie over the vest.
        case Pose::Idle:
            PaintArm(p, cx - 80, 160, cx - 84, 270, vest);
            PaintArm(p, cx + 80, 160, cx + 84, 270, vest);
            break;
        case Pose::Deal:
            PaintArm(p, cx - 80, 160, cx - 30, 250, vest);
            PaintArm(p, cx + 80, 160, cx + 40, 244, vest);
            // A card on its way to the table.
            p.Fill(Shape::RoundedRect(cx + 26, 214, 40, 56, 6), {0.5f, 0.5f, 0.55f, 1});
            // Inset by 2 pixels on each side, so the grey below shows as the card's border.
            p.Fill(Shape::RoundedRect(cx + 28, 216, 36, 52, 5), {0.70f, 0.10f, 0.14f, 1});
            break;
        case Pose::ThumbsUp:
            PaintArm(p, cx - 80, 160, cx - 84, 270, vest);
            // The hand's centre is at x = 220 and its radius is 14, so it reaches 234 of the 240
            // pixels; there is little room to move it further out.
            PaintArm(p, cx + 80, 160, cx + 100, 96, vest);
            // The thumb ends at y = 92, inside the hand, whose top is at 96 - 14 = 82, so no gap
            // shows between them.
            p.Fill(Shape::RoundedRect(cx + 94, 62, 12, 30, 6), kSkin);
            break;
    }
    // Head, ears, hair.
    p.Fill(Shape::Ellipse(cx - 44, 58, 9, 14), kSkin);
    p.Fill(Shape::Ellipse(cx + 44, 58, 9, 14), kSkin);
    p.Fill(Shape::Ellipse(cx, 56, 44, 52), kSkin);
    // The rectangle ends at y = 32, which cuts the hair ellipse off above the brows and leaves the
    // face clear.
    p.Fill(Shape::Intersect(Shape::Ellipse(cx, 44, 48, 50),
                            Shape::RoundedRect(cx - 60, -10, 120, 42, 0)),
           kHair);
    p.Fill(Shape::Ellipse(cx - 34, 34, 10, 18), kHair);
    p.Fill(Shape::Ellipse(cx + 34, 34, 10, 18), kHair);
    // Eyes, brows, nose.
    for (const float side : {-1.0f, 1.0f}) {
        const float ex = cx + side * 16;
        p.Fill(Shape::Ellipse(ex, 52, 7, 6), kShirt);
        p.Fill(Shape::Circle(ex, 53, 4), kInk);
        p.Fill(Shape::Segment(ex - 8, 40, ex + 7, 39, 3.5f), kHair);
    }
    p.Fill(Shape::Polygon({cx, 56, cx - 6, 70, cx + 5, 71}), Painter::Shade(kSkin, 0.82f));
    // y = 82 lies 78 pixels above the picture's middle at 160, about the quarter of the height
    // that the layout counts on. Without withMouth the mouth argument has no effect.
    if (withMouth) PaintMouth(p, cx, 82, 0.8f, mouth);
    return p.Release();
}

SDL_Surface* FigureArt::MouthOnly(Mouth mouth) const {
    Painter p(96, 52);
    // At 1.3 the big smile's circle has a radius of 33.8, so around x = 48 it stays within the 96
    // pixels of width.
    PaintMouth(p, 48, 20, 1.3f, mouth);
    return p.Release();
}

SDL_Surface* FigureArt::Bubble() const {
    Painter p(360, 160);
    const Shape body = Shape::RoundedRect(24, 6, 330, 148, 36);
    const Shape tail = Shape::Polygon({30, 100, 60, 70, 2, 120});
    // The dark form is filled first and a white one inset by about 4 pixels goes over it, leaving
    // a rim. Body and tail are joined before each fill; filled one by one, the rim would cross the
    // place where they meet.
    p.Fill(Shape::Union(body, tail), {0.35f, 0.35f, 0.38f, 1});
    p.Fill(Shape::Union(Shape::RoundedRect(28, 10, 322, 140, 32),
                        Shape::Polygon({34, 98, 62, 74, 8, 114})),
           {1, 1, 1, 1});
    return p.Release();
}

SDL_Surface* FigureArt::Bucket() const {
    Painter p(256, 256);
    const engine::Color gold{0.95f, 0.76f, 0.20f, 1};
    const engine::Color deep{0.70f, 0.48f, 0.08f, 1};
    // Coins heaped over the rim.
    for (int i = 0; i < 7; ++i) {
        const float x = 58 + static_cast<float>(i) * 23;
        // The heap rises 10 pixels a coin towards the middle: y is 78 for i = 0, 48 for i = 3 and
        // 78 again for i = 6.
        const float y = 78 - static_cast<float>(3 - std::abs(3 - i)) * 10;
        p.Fill(Shape::Ellipse(x, y, 22, 12), deep);
        // Smaller and 3 pixels higher than the dark ellipse, which is left showing as the coin's
        // edge.
        p.Fill(Shape::Ellipse(x, y - 3, 20, 10), {1.0f, 0.90f, 0.45f, 1});
    }
    const Shape body = Shape::Polygon({34, 84, 222, 84, 196, 240, 60, 240});
    p.Fill(body, [=](float x, float) {
        // t runs from 0 to 1 over the body's width, x = 34 to 222. The shine peaks at t = 0.35,
        // near x = 100, and falls off to both sides: 0.44 at the left edge, and -0.04 at the
        // right, which the clamp makes 0.
        const float t = std::clamp((x - 34) / 188.0f, 0.0f, 1.0f);
        const float shine = 1.0f - std::abs(t - 0.35f) * 1.6f;
        return Painter::Mix(deep, {1.0f, 0.92f, 0.55f, 1}, std::clamp(shine, 0.0f, 1.0f));
    });
    // The rim comes after the coins and the body, hiding the coins' lower edges and the body's
    // top.
    p.Fill(Shape::RoundedRect(26, 76, 204, 20, 8), gold);
    p.Fill(Shape::RoundedRect(44, 150, 168, 12, 4), deep);
    p.Fill(Shape::RoundedRect(54, 206, 148, 12, 4), deep);
    return p.Release();
}

}  // namespace paigow::frontend
