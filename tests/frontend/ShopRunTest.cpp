#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "engine/ScratchDirectory.h"
#include "frontend/DesktopGame.h"
#include "lobby/LobbySceneBuilder.h"
#include "platform/JsonLinesAnalyticsSink.h"
#include "save/GlobalsAccessor.h"

namespace paigow::frontend {
namespace shop_run_test {

// Lines of the analytics file that name the event.
int EventsNamed(const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"name\":\"" + name + "\"") != std::string::npos) ++count;
    return count;
}

// The desktop game as a player would use the shop: collect the free bonus,
// buy a pack through the test store, confirm it, and back in the lobby see
// the new balance.
TEST(ShopRunTest, TheBonusAndABoughtPackArePaidOnceAndShownInTheLobby) {
    testsupport::ScratchDirectory scratch;
    {
        std::ofstream script(scratch / "shop.script");
        script << "waitfor AppTrackingNextButton 20\ntap AppTrackingNextButton\nwait 0.5\n"
                  "tap ShopButton\n"
                  // The bonus can be collected once the service's time has arrived.
                  "waitfor CollectCoinsButton 20\ntap CollectCoinsButton\n"
                  "waitfor GotCoinsCollectButton 20\nwait 0.5\ntap GotCoinsCollectButton\n"
                  "wait 0.5\ntap ShopModule_pack2Buy\n"
                  "waitfor TestPurchaseBuyButton 20\ntap TestPurchaseBuyButton\n"
                  "waitfor GotCoinsCollectButton 20\nwait 0.5\ntap GotCoinsCollectButton\n"
                  "wait 0.5\ntap ShopCloseButton\nwait 1\n";
    }
    LaunchOptions options;
    options.seed = 7;
    options.dataDir = scratch / "save";
    options.script = scratch / "shop.script";
    options.screenshot = scratch / "end.png";
    options.width = 640;
    options.height = 360;
    auto log = std::make_shared<engine::CapturingLogSink>();
    DesktopGame game(options, log);
    ASSERT_EQ(game.Run(), 0);

    constexpr double bonus = 100'000;
    constexpr double pack = 10'000'000;
    const double expected = DesktopGame::StartingBalance + bonus + pack;
    EXPECT_EQ(game.GetApp().GetContext().Service<save::GlobalsAccessor>().Money(), expected);
    const engine::Node* shown =
        game.GetApp().Scenes().Find(lobby::LobbySceneBuilder::BalanceText);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->PlainText().find("10,500,000"), std::string::npos) << shown->PlainText();
    EXPECT_EQ(EventsNamed(scratch / "save" /
                              std::string(platform::JsonLinesAnalyticsSink::DefaultFileName),
                          "purchase"),
              1);
}

}  // namespace shop_run_test
}  // namespace paigow::frontend
