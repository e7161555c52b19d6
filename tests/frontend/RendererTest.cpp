/*
 * Builds small node trees, draws them offscreen through the frontend's renderer, and judges the
 * result by the pixels read back: what covers what, how colour and alpha combine, where text
 * lands. Draw does the shared work, replacing the fixture's driver, display, fonts, art and
 * renderers and drawing the scene twice, so a test finds both a first and a settled frame. Tests
 * that go on after Draw change nodes through the driver and call Render again, to see whether a
 * frame is drawn and how much of it. Positions are in canvas units with y upwards and the origin
 * in the middle.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "frontend/ArtLibrary.h"
#include "frontend/Display.h"
#include "frontend/FontSet.h"
#include "frontend/NodeRenderer.h"
#include "frontend/Picture.h"
#include "frontend/TextRenderer.h"

namespace paigow::frontend {
namespace {

using testsupport::Picture;

// Red and Blue compare against these through Near, which ignores alpha, so only the first three
// numbers count there.
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};

// Adds a solid rectangle centred on x, y in its parent's space: a child at 0, 0 of a parent at 600
// shows up around 600. The colour tints the image, so the plain white one comes out in exactly
// that colour. The returned node can be the parent of another Square or be turned and scaled
// further.
engine::Node& Square(engine::Node& parent, std::string name, float x, float y, float w, float h,
                     engine::Color color, std::string image = "white") {
    engine::Node& node = parent.AddChild(std::move(name));
    node.SetLocalPosition({x, y, 0});
    node.SetSize(w, h);
    node.SetColor(color);
    node.SetImage(std::move(image));
    return node;
}

// Draws a small screen offscreen and reads the picture back: 780 x 360
// pixels, so one pixel is 2.5 canvas units.
class RendererTest : public ::testing::Test {
protected:
    // Each drawing starts from a fresh app and renderer.
    Picture Draw(const std::function<void(engine::Node& canvas)>& build, int width = 780,
                 int height = 360) {
        // Torn down from the users to the used: the renderers hold on to the display, the fonts
        // and the art, and these were given the log of the driver, which is replaced last. Relying
        // on plain assignment below would free the old driver while they still refer to its log.
        renderer.reset();
        text.reset();
        art.reset();
        fonts.reset();
        display.reset();
        driver = std::make_unique<engine::HeadlessDriver>();
        engine::Log& log = driver->GetContext().GetLog();
        display = Display::Offscreen(width, height, log);
        fonts = std::make_unique<FontSet>(log);
        art = std::make_unique<ArtLibrary>(*fonts, log);
        text = std::make_unique<TextRenderer>(display->Renderer(), display->PixelFormat(), *fonts,
                                              *art);
        renderer = std::make_unique<NodeRenderer>(display->Renderer(), display->PixelFormat(), *art,
                                                  *text);
        // The scene's builder captures build by reference, so the scene must not be loaded again
        // once Draw has returned.
        driver->RegisterScene("Demo",
                              [&](engine::Scene& scene) { build(scene.CreateRoot("Canvas")); });
        driver->LoadScene("Demo");
        // The first frame stretches the art as it goes; from the second on,
        // every picture is drawn from its copy at the size shown.
        renderer->Render(driver->Scenes(), width, height);
        // Read before the second Render, which draws over these pixels. Only the test that
        // compares the two frames looks at it.
        firstFrame = std::make_unique<Picture>(display->ReadPixels());
        renderer->Invalidate();
        // Nothing in the scene has changed since the first frame, so without the Invalidate just
        // before, this Render would skip the drawing and the copies would never reach the screen.
        renderer->Render(driver->Scenes(), width, height);
        return Picture(display->ReadPixels());
    }

    static engine::Rect Around(float x, float y, float half) {
        return {x - half, y - half, x + half, y + half};
    }
    static bool Red(engine::Color c) { return Picture::Near(c, kRed); }
    static bool Blue(engine::Color c) { return Picture::Near(c, kBlue); }
    // Much tighter than the usual 0.12, so that faint ink or a nearly faded picture still counts
    // as something drawn: a channel of 0.05 is not black here.
    static bool Black(engine::Color c) { return Picture::Near(c, {0, 0, 0, 1}, 0.03f); }

    // The width in canvas units of the red run across the canvas row at y.
    static float RedWidth(const Picture& picture, float y) {
        // Red pixels are added up wherever they lie on the row, then turned back into canvas
        // units. At 780 x 360 the scale is 0.4 pixels a unit, so 160 red pixels make a width of
        // 400.
        const Letterbox box(picture.Width(), picture.Height());
        const int row = static_cast<int>(box.ToPixels({0, y}).y);
        int count = 0;
        for (int x = 0; x < picture.Width(); ++x) count += Red(picture.At(x, row));
        return static_cast<float>(count) / box.Scale();
    }

    // Declared in the order they are built, so that the fixture's end destroys them in reverse,
    // users first, as the resets in Draw do.
    std::unique_ptr<engine::HeadlessDriver> driver;
    std::unique_ptr<Display> display;
    std::unique_ptr<FontSet> fonts;
    std::unique_ptr<ArtLibrary> art;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<NodeRenderer> renderer;
    std::unique_ptr<Picture> firstFrame;
};

// Under spans -200 to 0 and Over -50 to 150, so the patch around 0 covers part of their overlap
// and must be all blue. The hidden nodes are tried both ways: inactive itself, and active under an
// inactive parent. Each patch keeps at least 10 units, or 4 pixels, from the nearest edge.
TEST_F(RendererTest, LaterSiblingsAndChildrenDrawOverAndHiddenNodesNotAtAll) {
    const Picture p = Draw([](engine::Node& canvas) {
        Square(canvas, "Under", -100, 0, 200, 200, kRed);
        Square(canvas, "Over", 50, 0, 200, 200, kBlue);
        engine::Node& hidden = Square(canvas, "Hidden", -600, 0, 100, 100, kRed);
        hidden.SetActive(false);
        Square(Square(canvas, "Parent", 600, 0, 200, 200, kBlue), "Child", 0, 0, 80, 80, kRed);
        engine::Node& holder = canvas.AddChild("HiddenHolder");
        holder.SetActive(false);
        Square(holder, "InHiddenHolder", -600, 300, 100, 100, kRed);
    });
    EXPECT_GT(p.ShareIn(Around(-150, 0, 30), 0, Red), 0.95f);
    EXPECT_GT(p.ShareIn(Around(0, 0, 30), 0, Blue), 0.95f);
    EXPECT_GT(p.ShareIn(Around(600, 0, 20), 0, Red), 0.95f);
    EXPECT_GT(p.ShareIn(Around(680, 0, 10), 0, Blue), 0.95f);
    EXPECT_GT(p.ShareIn(Around(-600, 0, 40), 0, Black), 0.95f);
    EXPECT_GT(p.ShareIn(Around(-600, 300, 40), 0, Black), 0.95f);
}

TEST_F(RendererTest, AlphaMultipliesDownTheTreeAndColourTints) {
    const Picture p = Draw([](engine::Node& canvas) {
        // A node without a picture of its own: its alpha reaches the screen only through its
        // child.
        engine::Node& faded = canvas.AddChild("Faded");
        faded.SetAlpha(0.5f);
        Square(faded, "Half", -400, 0, 200, 200, kRed);
        engine::Node& gone = canvas.AddChild("Gone");
        gone.SetAlpha(0);
        Square(gone, "Invisible", 0, 0, 200, 200, kRed);
        Square(canvas, "Tinted", 400, 0, 200, 200, {1, 1, 1, 0.25f});
    });
    EXPECT_GT(p.ShareIn(Around(-400, 0, 50), 0,
                        [](engine::Color c) {
                            // Full red at half alpha over the black background leaves 0.5 red. The
                            // tinted square below works out the same way, white at 0.25 giving a
                            // grey of 0.25.
                            return Picture::Near(c, {0.5f, 0, 0, 1}, 0.05f);
                        }),
              0.95f);
    EXPECT_GT(p.ShareIn(Around(0, 0, 50), 0, Black), 0.95f);
    EXPECT_GT(p.ShareIn(Around(400, 0, 50), 0,
                        [](engine::Color c) {
                            return Picture::Near(c, {0.25f, 0.25f, 0.25f, 1}, 0.05f);
                        }),
              0.95f);
}

TEST_F(RendererTest, TheCardTurnSqueezesAndTheScreenTurnRotates) {
    struct Case {
        engine::Vector3 rotation;
        float width;
        // Despite the name this too is a width: the red found on the row 150 units above the
        // middle. The bar lying flat reaches only 50 units up, so the row stays empty unless the
        // bar stands on end.
        float heightAt150;
    };
    // A turn about y scales the width by its cosine: 60 degrees halve 400 to 200, 90 leave
    // nothing, and 180 show the full width mirrored.
    const std::vector<Case> cases{
        {{0, 0, 0}, 400, 0},
        {{0, 60, 0}, 200, 0},
        {{0, 180, 0}, 400, 0},
        {{0, 90, 0}, 0, 0},
        // A quarter turn in the screen's plane stands the bar on end.
        {{0, 0, 90}, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotation.y) + "/" + std::to_string(c.rotation.z));
        const Picture p = Draw([&](engine::Node& canvas) {
            Square(canvas, "Bar", 0, 0, 400, 100, kRed).SetLocalRotation(c.rotation);
        });
        // Six units are 2.4 pixels, enough for the rounding at the bar's two ends.
        EXPECT_NEAR(RedWidth(p, 0), c.width, 6);
        EXPECT_NEAR(RedWidth(p, 150), c.heightAt150, 6);
    }
}

TEST_F(RendererTest, TheCanvasKeepsItsShapeInAnyWindow) {
    // A square window: bars above and below, and the canvas's right edge at the window's.
    const Picture p =
        Draw([](engine::Node& canvas) { Square(canvas, "Edge", 950, 0, 50, 50, kRed); }, 400, 400);
    // The canvas is 1950 x 900 units, so 400 pixels of width give it about 185 of height and leave
    // bars of some 107 above and below. Rows 10 and 390 lie well inside them. The square runs from
    // 925 to 975 units, about pixel 390 to 400, so column 397 is in it.
    EXPECT_TRUE(Black(p.At(200, 10)));
    EXPECT_TRUE(Black(p.At(200, 390)));
    EXPECT_TRUE(Red(p.At(397, 200)));
}

TEST_F(RendererTest, TextIsDrawnInItsColourInsideItsBox) {
    const Picture p = Draw([](engine::Node& canvas) {
        engine::Node& label = canvas.AddChild("Label");
        label.SetSize(400, 80);
        // The tag's colour wins over the label's own blue for WIN alone; the bold word after it
        // takes the label's colour. The text is centred, so red falls in the left half and blue in
        // the right.
        label.SetText("<color=#FF0000>WIN</color> <b>WWW</b>");
        label.SetColor(kBlue);
        engine::Node& empty = canvas.AddChild("NoText");
        empty.SetLocalPosition({0, 300, 0});
        empty.SetSize(400, 80);
        empty.SetText("");
    });
    const engine::Rect box{-200, -40, 200, 40};
    EXPECT_GT(p.CountIn({-200, -40, 0, 40}, Red), 20);
    EXPECT_GT(p.CountIn({0, -40, 200, 40}, Blue), 20);
    // From the box's edge at 40 units these areas start 5 further out, 2 pixels, so that a row
    // shared by rounding is not counted. The upper one also takes in the label with the empty
    // text, which must draw nothing.
    EXPECT_EQ(p.CountIn({-975, -450, 975, -45}, [](engine::Color c) { return !Black(c); }), 0);
    EXPECT_EQ(p.CountIn({-975, 45, 975, 450}, [](engine::Color c) { return !Black(c); }), 0);
    EXPECT_GT(p.ShareIn(box, 0, Black), 0.3f);
}

TEST_F(RendererTest, APictureKeptAtItsScreenSizeLooksAsTheStretchedArtDoes) {
    // Plain, nine-slice, tinted, faded and flipped pictures, each drawn at a
    // size of its own; the first frame stretches the art, the second draws
    // the copies made for these sizes.
    const Picture kept = Draw([](engine::Node& canvas) {
        Square(canvas, "Chip", -700, 200, 120, 120, engine::Color::White(), "chip_5000");
        Square(canvas, "Card", -450, 200, 100, 140, engine::Color::White(), "card_12");
        Square(canvas, "Button", -100, 200, 300, 90, engine::Color::White(), "button_deal");
        Square(canvas, "Panel", 300, 200, 380, 200, {0.04f, 0.2f, 0.12f, 0.86f}, "panel");
        Square(canvas, "Mirrored", 700, 200, 100, 140, engine::Color::White(), "card_40")
            .SetLocalScale({-1, 1, 1});
        engine::Node& faded = canvas.AddChild("Faded");
        faded.SetAlpha(0.4f);
        Square(faded, "Spot", -500, -200, 150, 150, engine::Color::White(), "spot");
        Square(canvas, "Tinted", 0, -200, 200, 120, {1, 0.4f, 0.4f, 1}, "button");
        // Clear borders cut off, and edges that fade out.
        Square(canvas, "Arrow", 350, -200, 200, 200, engine::Color::White(), "tutorial_arrow");
        Square(canvas, "Glow", 700, -200, 150, 210, engine::Color::White(), "card_highlight");
    });
    // Over every pixel something was drawn on.
    int drawnOn = 0;
    // Pixels whose worst channel is off by more than a quarter. They are held to one in a hundred
    // apart from the average, which could hide a small patch that is plainly wrong.
    int far = 0;
    double difference = 0;
    for (int y = 0; y < kept.Height(); ++y) {
        for (int x = 0; x < kept.Width(); ++x) {
            const engine::Color a = kept.At(x, y);
            const engine::Color b = firstFrame->At(x, y);
            if (Black(a) && Black(b)) continue;
            // The largest of the three channel differences, so that an error in one colour is not
            // thinned out by the other two.
            const float d =
                std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
            ++drawnOn;
            difference += static_cast<double>(d);
            far += d > 0.25f;
        }
    }
    // Guards the two shares below: with almost nothing drawn they would say little, and with
    // nothing at all they would divide by zero.
    ASSERT_GT(drawnOn, 10000);
    EXPECT_LT(difference / drawnOn, 0.016);
    EXPECT_LT(static_cast<double>(far) / drawnOn, 0.01);
    EXPECT_GT(renderer->DrawnLastFrame(), 6);
}

TEST_F(RendererTest, AFrameThatShowsNothingNewIsNotDrawnAgain) {
    Draw([](engine::Node& canvas) { Square(canvas, "Mover", 0, 0, 100, 100, kRed); });
    // Draw has already shown this very scene, so the first call has nothing to do. Each later true
    // comes from one change made since the previous Render, and the false in between shows that a
    // change is used up once drawn.
    EXPECT_FALSE(renderer->Render(driver->Scenes(), 780, 360));
    driver->Get("Mover").SetLocalPosition({200, 0, 0});
    EXPECT_TRUE(renderer->Render(driver->Scenes(), 780, 360));
    EXPECT_FALSE(renderer->Render(driver->Scenes(), 780, 360));
    driver->Get("Mover").SetColor(kBlue);
    EXPECT_TRUE(renderer->Render(driver->Scenes(), 780, 360));
    // Uncovered, the window needs its picture again.
    renderer->Invalidate();
    EXPECT_TRUE(renderer->Render(driver->Scenes(), 780, 360));
    // The last look is at the pixels: the square is blue at its new place, and its old place
    // around 0 has been cleared.
    const Picture p(display->ReadPixels());
    EXPECT_GT(p.ShareIn(Around(200, 0, 30), 0, Blue), 0.95f);
    EXPECT_GT(p.ShareIn(Around(0, 0, 30), 0, Black), 0.95f);
}

TEST_F(RendererTest, RedrawingOnlyWhatChangedGivesTheWholeFramesPicture) {
    // The overlaps are what makes this hard. The chip starts partly over the card, which must come
    // back when the chip leaves, and the label lies on a see-through panel, which would turn out
    // too dense if it were blended over its own old picture.
    Draw([](engine::Node& canvas) {
        Square(canvas, "Card", -300, 0, 100, 140, engine::Color::White(), "card_12");
        Square(canvas, "Chip", -260, 40, 84, 84, engine::Color::White(), "chip_1000");
        Square(canvas, "Panel", 300, 100, 380, 200, {0.04f, 0.2f, 0.12f, 0.86f}, "panel");
        engine::Node& label = canvas.AddChild("Label");
        label.SetLocalPosition({300, 100, 0});
        label.SetSize(300, 60);
        label.SetText("YOU WIN");
        Square(canvas, "Far", 800, -350, 60, 60, kBlue);
    });
    // A chip flies over the card, the label's words change, a corner fades.
    const std::vector<std::function<void()>> changes{
        [&] {
            driver->Get("Chip").SetLocalPosition({-200, 60, 0});
        },
        [&] {
            driver->Get("Chip").SetLocalPosition({-100, 80, 0});
        },
        [&] { driver->Get("Label").SetText("PUSH"); },
        [&] { driver->Get("Far").SetAlpha(0.5f); },
        [&] { driver->Get("Card").SetActive(false); },
    };
    // Each change gets a Render of its own, so the final picture is pieced together from five
    // partial redraws. A share under one half shows that the frame was not simply drawn whole.
    for (const auto& change : changes) {
        change();
        ASSERT_TRUE(renderer->Render(driver->Scenes(), 780, 360));
        EXPECT_LT(renderer->RedrawnShareLastFrame(), 0.5f);
    }
    // Must be read before the Invalidate, since the full redraw replaces the pieced picture on the
    // same display.
    const Picture pieced(display->ReadPixels());
    renderer->Invalidate();
    ASSERT_TRUE(renderer->Render(driver->Scenes(), 780, 360));
    EXPECT_FLOAT_EQ(renderer->RedrawnShareLastFrame(), 1.0f);
    const Picture whole(display->ReadPixels());
    int differing = 0;
    for (int y = 0; y < whole.Height(); ++y) {
        for (int x = 0; x < whole.Width(); ++x)
            differing += Picture::Near(pieced.At(x, y), whole.At(x, y), 0.02f) ? 0 : 1;
    }
    // Near allows 0.02 a channel, about 5 steps of 255, so rounding passes, but not a single pixel
    // may be left stale.
    EXPECT_EQ(differing, 0);
}

TEST_F(RendererTest, ATextWrittenFromTheLeftStartsAtItsBoxsEdge) {
    using Alignment = engine::Node::TextAlignment;
    // The box runs from -400 to 400, and all ink must lie between inkFrom and inkTo. For Left the
    // band to its left is empty, -400 to -400, and counts 0, so only the part right of -250 is
    // really tested; Right is the mirror of that.
    const struct {
        Alignment alignment;
        float inkFrom;
        float inkTo;
    } cases[] = {{Alignment::Left, -400, -250},
                 {Alignment::Centre, -100, 100},
                 {Alignment::Right, 250, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        const Picture p = Draw([&](engine::Node& canvas) {
            engine::Node& label = canvas.AddChild("Label");
            label.SetSize(800, 60);
            label.SetText("$5");
            label.SetColor(kRed);
            label.SetTextAlignment(c.alignment);
        });
        EXPECT_GT(p.CountIn({c.inkFrom, -30, c.inkTo, 30}, Red), 20);
        EXPECT_EQ(
            p.CountIn({-400, -30, c.inkFrom, 30}, Red) + p.CountIn({c.inkTo, -30, 400, 30}, Red),
            0);
    }
}

TEST_F(RendererTest, EveryPictureTheTableNamesIsDrawnAndOthersFallBackToAPanel) {
    // An empty scene: only the art library and the driver's log that Draw sets up are wanted.
    Draw([](engine::Node&) {});
    for (const char* name : {"card_0",
                             "card_51",
                             "card_52",
                             "card_back_0",
                             "card_back_3",
                             "card_highlight",
                             "chip_100",
                             "chip_20000000",
                             "chip_250",
                             "chip_icon",
                             "chip_shadow",
                             "chip_picker_mask",
                             "felt_green",
                             "felt_blue",
                             "logo_0",
                             "logo_1",
                             "button",
                             "button_deal",
                             "button_SplitButton",
                             "spot_play",
                             "frame",
                             "hand_frame",
                             "panel",
                             "shade",
                             "white",
                             "black",
                             "banker_chip",
                             "players_icon",
                             "dealer_regular_idle",
                             "dealer_faceup_thumbsup",
                             "dealer_regular_deal",
                             "dealer_mouth_neutral",
                             "dealer_mouth_smile",
                             "dealer_mouth_bigsmile",
                             "dealer_bubble",
                             "bucket",
                             "arrow_left",
                             "arrow_right",
                             "tutorial_arrow",
                             "bigwin_fader",
                             "bigwin_header",
                             "bigwin_fireworks"}) {
        SCOPED_TRACE(name);
        bool nineSlice = false;
        SDL_Surface* picture = art->Paint(name, nineSlice);
        ASSERT_NE(picture, nullptr);
        EXPECT_GT(picture->w, 0);
        // Paint hands over a new surface which the caller has to free.
        SDL_FreeSurface(picture);
    }
    // Numbers just past either end of the cards, a chip of zero or without a number, and unknown
    // names are refused with null, where Get falls back to the panel's entry.
    for (const char* name :
         {"card_53", "card_-1", "chip_0", "chip_x", "dealer_alien_idle", "mystery"}) {
        bool nineSlice = false;
        EXPECT_EQ(art->Paint(name, nineSlice), nullptr) << name;
    }
    EXPECT_EQ(art->Get("mystery").key, "panel");
    art->Get("mystery");
    int warnings = 0;
    for (const auto& line : driver->LogLines())
        warnings += line.text.find("'mystery'") != std::string::npos;
    // The refused Paint and the two calls to Get for this name together log a single line, so a
    // missing picture does not fill the log frame after frame.
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace paigow::frontend
