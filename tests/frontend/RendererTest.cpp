#include <gtest/gtest.h>

#include <SDL.h>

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

constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};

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
        renderer.reset();
        text.reset();
        art.reset();
        fonts.reset();
        display.reset();
        driver = std::make_unique<engine::HeadlessDriver>();
        engine::Log& log = driver->GetContext().GetLog();
        display = Display::Offscreen(width, height, log);
        fonts = std::make_unique<FontSet>(log);
        art = std::make_unique<ArtLibrary>(display->Renderer(), *fonts, log);
        text = std::make_unique<TextRenderer>(display->Renderer(), *fonts, *art);
        renderer = std::make_unique<NodeRenderer>(display->Renderer(), *art, *text);
        driver->RegisterScene("Demo",
                              [&](engine::Scene& scene) { build(scene.CreateRoot("Canvas")); });
        driver->LoadScene("Demo");
        renderer->Render(driver->Scenes(), width, height);
        return Picture(display->ReadPixels());
    }

    static engine::Rect Around(float x, float y, float half) {
        return {x - half, y - half, x + half, y + half};
    }
    static bool Red(engine::Color c) { return Picture::Near(c, kRed); }
    static bool Blue(engine::Color c) { return Picture::Near(c, kBlue); }
    static bool Black(engine::Color c) { return Picture::Near(c, {0, 0, 0, 1}, 0.03f); }

    // The width in canvas units of the red run across the canvas row at y.
    static float RedWidth(const Picture& picture, float y) {
        const Letterbox box(picture.Width(), picture.Height());
        const int row = static_cast<int>(box.ToPixels({0, y}).y);
        int count = 0;
        for (int x = 0; x < picture.Width(); ++x) count += Red(picture.At(x, row));
        return static_cast<float>(count) / box.Scale();
    }

    std::unique_ptr<engine::HeadlessDriver> driver;
    std::unique_ptr<Display> display;
    std::unique_ptr<FontSet> fonts;
    std::unique_ptr<ArtLibrary> art;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<NodeRenderer> renderer;
};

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
        float heightAt150;
    };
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
        EXPECT_NEAR(RedWidth(p, 0), c.width, 6);
        EXPECT_NEAR(RedWidth(p, 150), c.heightAt150, 6);
    }
}

TEST_F(RendererTest, TheCanvasKeepsItsShapeInAnyWindow) {
    // A square window: bars above and below, and the canvas's right edge at the window's.
    const Picture p =
        Draw([](engine::Node& canvas) { Square(canvas, "Edge", 950, 0, 50, 50, kRed); }, 400, 400);
    EXPECT_TRUE(Black(p.At(200, 10)));
    EXPECT_TRUE(Black(p.At(200, 390)));
    EXPECT_TRUE(Red(p.At(397, 200)));
}

TEST_F(RendererTest, TextIsDrawnInItsColourInsideItsBox) {
    const Picture p = Draw([](engine::Node& canvas) {
        engine::Node& label = canvas.AddChild("Label");
        label.SetSize(400, 80);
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
    EXPECT_EQ(p.CountIn({-975, -450, 975, -45}, [](engine::Color c) { return !Black(c); }), 0);
    EXPECT_EQ(p.CountIn({-975, 45, 975, 450}, [](engine::Color c) { return !Black(c); }), 0);
    EXPECT_GT(p.ShareIn(box, 0, Black), 0.3f);
}

TEST_F(RendererTest, EveryPictureTheTableNamesIsDrawnAndOthersFallBackToAPanel) {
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
        SDL_FreeSurface(picture);
    }
    for (const char* name :
         {"card_53", "card_-1", "chip_0", "chip_x", "dealer_alien_idle", "mystery"}) {
        bool nineSlice = false;
        EXPECT_EQ(art->Paint(name, nineSlice), nullptr) << name;
    }
    ASSERT_NE(art->Get("mystery"), nullptr);
    art->Get("mystery");
    int warnings = 0;
    for (const auto& line : driver->LogLines())
        warnings += line.text.find("'mystery'") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace paigow::frontend
