/*
 * Checks what is settled before the game shows its first frame: the command line, the script file,
 * the save folder and the fit of the canvas in the window. The parser and the folder rules get
 * their input as plain arguments, so no test changes the environment or starts a process. One test
 * runs a DesktopGame far enough to see it refuse a script.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ScratchDirectory.h"
#include "frontend/DataDirectory.h"
#include "frontend/DesktopGame.h"
#include "frontend/LaunchOptions.h"
#include "frontend/Letterbox.h"

namespace paigow::frontend {
namespace {

TEST(CommandLineTest, ReadsEveryFlag) {
    // The seed is written as --seed=42 and the other values as separate words, so both forms are
    // covered.
    const auto parsed = CommandLine::Parse(
        {"--table", "faceup", "--seed=42", "--speed", "superfast", "--data-dir", "saves/first",
         "--script", "demo.txt", "--screenshot", "out.png", "--frames", "30", "--size", "800x600"});
    ASSERT_EQ(parsed.error, "");
    const LaunchOptions& o = parsed.options;
    EXPECT_EQ(o.table, rules::PaiGowPlayMode::FaceUp);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.speed, LaunchOptions::Speed::SuperFast);
    EXPECT_EQ(o.dataDir, std::filesystem::path("saves/first"));
    EXPECT_EQ(o.script, std::filesystem::path("demo.txt"));
    EXPECT_EQ(o.screenshot, std::filesystem::path("out.png"));
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);

    const auto plain = CommandLine::Parse({});
    EXPECT_EQ(plain.error, "");
    // Flags that were not given stay unset, so the game can tell "not asked for" from any real
    // value.
    EXPECT_FALSE(plain.options.table || plain.options.seed || plain.options.screenshot);
    EXPECT_TRUE(CommandLine::Parse({"--help"}).options.help);
}

TEST(CommandLineTest, RefusesWhatItCannotUse) {
    // Each line breaks one rule: an unknown word, a negative number, digits with letters after
    // them, a zero, a size without its height, a flag without its value, an unknown flag, or words
    // without dashes. "--frames 5" is a good number but is refused because no --screenshot goes
    // with it.
    const std::vector<std::vector<std::string>> lines{
        {"--table", "round"}, {"--speed", "warp"}, {"--seed", "-3"},
        {"--seed", "12x"},    {"--frames", "0"},   {"--screenshot", "a.png", "--frames", "x"},
        {"--frames", "5"},    {"--size", "800"},   {"--size", "0x600"},
        {"--table"},          {"--fullscreen"},    {"table", "regular"},
    };
    for (const auto& line : lines) {
        // The joined words name the failing line in the test's output.
        std::string joined;
        for (const auto& word : line) joined += word + " ";
        SCOPED_TRACE(joined);
        EXPECT_NE(CommandLine::Parse(line).error, "");
    }
    EXPECT_NE(CommandLine::Usage().find("--screenshot"), std::string::npos);
}

TEST(LaunchTest, AScriptThatIsAFolderIsRefusedBeforeTheGameStarts) {
    testsupport::ScratchDirectory scratch;
    auto log = std::make_shared<engine::CapturingLogSink>();
    LaunchOptions options;
    options.dataDir = scratch / "save";
    // The folder does exist, so checking for existence alone would let it through.
    options.script = scratch.Path();
    options.screenshot = scratch / "shot.png";
    DesktopGame game(options, log);
    EXPECT_EQ(game.Run(), 1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "is a folder, not a file"));
    EXPECT_FALSE(std::filesystem::exists(*options.screenshot));
}

TEST(DataDirectoryTest, FollowsTheDesktopRules) {
    using std::filesystem::path;
    // The given folder wins over XDG_DATA_HOME, which wins over HOME. Only the given folder is
    // used as it stands; the others get a paigow folder beneath them.
    EXPECT_EQ(DataDirectory::Resolve(path("/given"), "/xdg", "/home/p"), path("/given"));
    EXPECT_EQ(DataDirectory::Resolve(std::nullopt, "/xdg", "/home/p"), path("/xdg/paigow"));
    // A relative or empty XDG_DATA_HOME is to be ignored.
    EXPECT_EQ(DataDirectory::Resolve(std::nullopt, "rel/dir", "/home/p"),
              path("/home/p/.local/share/paigow"));
    EXPECT_EQ(DataDirectory::Resolve(std::nullopt, "", "/home/p"),
              path("/home/p/.local/share/paigow"));
    EXPECT_EQ(DataDirectory::Resolve(std::nullopt, std::nullopt, "/home/p"),
              path("/home/p/.local/share/paigow"));
    // With nothing to go by, there must still be some path to save to.
    EXPECT_FALSE(DataDirectory::Resolve(std::nullopt, std::nullopt, std::nullopt).empty());
}

TEST(LetterboxTest, FitsTheCanvasWithBarsOnTheLongSides) {
    struct Case {
        int width, height;
        float scale;
        PixelRect viewport;
    };
    // The scale is the smaller of width / 1950 and height / 900. For 1280 x 720 these are about
    // 0.656 and 0.8, so the canvas is 1280 wide and about 590.8 high, with bars of about 64.6
    // above and below. For 3900 x 900 the height decides, and 1950 spare pixels leave 975 on each
    // side.
    const std::vector<Case> cases{
        {1950, 900, 1.0f, {0, 0, 1950, 900}},
        {1280,
         720,
         1280.0f / 1950.0f,
         {0, (720 - 900 * 1280.0f / 1950.0f) / 2, 1280, 900 * 1280.0f / 1950.0f}},
        {900,
         900,
         900.0f / 1950.0f,
         {0, (900 - 900 * 900.0f / 1950.0f) / 2, 900, 900 * 900.0f / 1950.0f}},
        {3900, 900, 1.0f, {975, 0, 1950, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Letterbox box(c.width, c.height);
        EXPECT_FLOAT_EQ(box.Scale(), c.scale);
        EXPECT_NEAR(box.Viewport().x, c.viewport.x, 0.01);
        EXPECT_NEAR(box.Viewport().y, c.viewport.y, 0.01);
        EXPECT_NEAR(box.Viewport().w, c.viewport.w, 0.01);
        EXPECT_NEAR(box.Viewport().h, c.viewport.h, 0.01);
        // The canvas corners land on the viewport's corners, y turned downwards.
        const PixelPoint topLeft = box.ToPixels({-975, 450});
        EXPECT_NEAR(topLeft.x, c.viewport.x, 0.01);
        EXPECT_NEAR(topLeft.y, c.viewport.y, 0.01);
        // Going to pixels and back must return the same point, or clicks would land beside what is
        // drawn.
        const engine::Vector2 back = box.ToCanvas(box.ToPixels({300, -200}));
        EXPECT_NEAR(back.x, 300, 0.01);
        EXPECT_NEAR(back.y, -200, 0.01);
    }
    // A bar is not the canvas; a minimised window still maps somewhere.
    const Letterbox wide(3900, 900);
    // The left bar is 975 pixels wide here, so x 10 lies in it and x 1950 is the middle of the
    // canvas.
    EXPECT_FALSE(wide.OnCanvas({10, 450}));
    EXPECT_TRUE(wide.OnCanvas({1950, 450}));
    // A window of no size must still give a scale above zero, since a scale of zero could not be
    // turned back into canvas units.
    EXPECT_GT(Letterbox(0, 0).Scale(), 0.0f);
}

}  // namespace
}  // namespace paigow::frontend
