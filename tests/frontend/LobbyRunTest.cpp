#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/App.h"
#include "engine/Color.h"
#include "engine/Log.h"
#include "engine/ScratchDirectory.h"
#include "frontend/DesktopGame.h"
#include "frontend/Picture.h"
#include "save/GlobalsAccessor.h"

namespace paigow::frontend {
namespace lobby_run_test {

using testsupport::Picture;

// The desktop game from its start through the lobby to the face-up table
// and back, as a script plays it, with a picture at each stop.
TEST(LobbyRunTest, FromTheStartThroughTheLobbyToTheTableAndBack) {
    testsupport::ScratchDirectory scratch;
    const auto shot = [&](const char* name) { return (scratch / name).string(); };
    {
        std::ofstream script(scratch / "lobby.script");
        // The first lobby explains the tracking question once; the player answers it.
        script << "waitfor AppTrackingNextButton 20\ntap AppTrackingNextButton\nwait 0.5\n"
               << "screenshot " << shot("lobby.png")
               << "\ntap FaceUpTableButton\nwait 0.32\nscreenshot " << shot("loading.png")
               << "\nwaitfor DealButton 20\nwaitfor CollectFreeCoinsCloseButton 20"
               << "\ntap CollectFreeCoinsCloseButton\nwait 0.5\nscreenshot " << shot("table.png")
               << "\nback\nwaitfor RegularTableButton 20\nwait 0.5\nscreenshot " << shot("back.png")
               << "\n";
    }
    LaunchOptions options;
    options.seed = 7;
    options.dataDir = scratch / "save";
    options.script = scratch / "lobby.script";
    options.screenshot = scratch / "end.png";
    options.width = 640;
    options.height = 360;
    auto log = std::make_shared<engine::CapturingLogSink>();
    DesktopGame game(options, log);
    ASSERT_EQ(game.Run(), 0);
    EXPECT_EQ(game.GetApp().Scenes().ActiveSceneName(), "Lobby");
    auto& globals = game.GetApp().GetContext().Service<save::GlobalsAccessor>();
    EXPECT_TRUE(globals.IsFaceUpPaiGowPoker());
    EXPECT_EQ(globals.Money(), DesktopGame::StartingBalance);
    EXPECT_FALSE(log->Contains("could not open"));

    // Above the cards and the title: the loading screen's solid cover, the
    // green felt of the lobby, the blue felt of the face-up table.
    const auto sky = [](const Picture& picture) { return picture.At(picture.Width() / 2, 4); };
    const engine::Color cover{0.04f, 0.20f, 0.11f, 1};
    const Picture loading(scratch / "loading.png");
    EXPECT_TRUE(Picture::Near(sky(loading), cover, 0.03f));
    for (const char* lobby : {"lobby.png", "back.png"}) {
        const engine::Color felt = sky(Picture(scratch / lobby));
        EXPECT_TRUE(Picture::Felt(felt) && felt.g > felt.b) << lobby;
        EXPECT_FALSE(Picture::Near(felt, cover, 0.03f)) << lobby;
    }
    const engine::Color table = sky(Picture(scratch / "table.png"));
    EXPECT_TRUE(Picture::Felt(table) && table.b > table.g);
}

}  // namespace lobby_run_test
}  // namespace paigow::frontend
