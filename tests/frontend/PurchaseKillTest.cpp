#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "economy/Orvane.h"
#include "economy/freebonus/GotCoinsPopup.h"
#include "economy/purchase/PendingPurchaseCheck.h"
#include "economy/purchase/PurchaseLedger.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopItems.h"
#include "engine/App.h"
#include "engine/JsonValue.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "engine/ScratchDirectory.h"
#include "engine/SqliteKeyValueStore.h"
#include "frontend/DataDirectory.h"
#include "frontend/DesktopGame.h"
#include "frontend/HoldingProxy.h"
#include "platform/CloudServerProcess.h"
#include "save/GlobalsAccessor.h"
#include "save/InvariantText.h"
#include "save/PlayerPrefKeys.h"
#include "save/PlayerPrefKeysNotSync.h"
#include "shell/scenes/SceneNames.h"

namespace paigow::frontend {
namespace purchase_kill_test {

using economy::GotCoinsPopup;
using economy::PurchaseLedger;
using testsupport::ScratchDirectory;

constexpr const char* Pack = "pack2";
// The call with which the purchase manager has the receipt checked.
constexpr const char* ValidationPath = "/Client/ValidateGooglePlayPurchase";

std::filesystem::path GameProgram() {
    const char* built = std::getenv("PAIGOW_TEST_BINARY_DIR");
    return std::filesystem::path(built != nullptr ? built : ".") / "src" / "frontend" / "paigow";
}

// The game in the background with its standard error going to a file. The
// argument lists are made before the fork: the proxy's threads are running,
// and a forked child of a threaded process may not allocate.
pid_t Launch(const std::vector<std::string>& args, const ScratchDirectory& scratch,
             const std::filesystem::path& errors) {
    const std::filesystem::path program = GameProgram();
    const std::vector<std::string> environment{
        "HOME=" + scratch.Path().string(), "SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software",
        "SDL_AUDIODRIVER=dummy"};
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    const int out = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) dup2(out, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

// What the save folder holds of the purchase.
struct Saved {
    double money = -1;
    std::vector<PurchaseLedger::Entry> ledger;
    // Transactions the test store still holds to hand over again.
    std::size_t storeHolds = 0;
};

Saved ReadSave(const std::filesystem::path& dataFolder) {
    engine::Log quiet(std::make_shared<engine::CapturingLogSink>());
    engine::SqliteKeyValueStore store(dataFolder / DataDirectory::StoreFileName, quiet);
    Saved saved;
    saved.money = save::InvariantText::ParseDouble(store.GetString(save::PlayerPrefKeys::MONEY, ""))
                      .value_or(-1);
    saved.ledger = PurchaseLedger(store).Entries();
    const std::optional<engine::JsonValue> held = engine::JsonValue::Parse(
        store.GetString(save::PlayerPrefKeysNotSync::TestStoreTransactionsKey));
    if (held && held->IsArray()) saved.storeHolds = held->Size();
    return saved;
}

// Where the first run is killed.
struct KillPoint {
    const char* name;
    // Killed when the game has sent the receipt to be checked; otherwise
    // when the shop's got-coins dialog is on screen.
    bool atValidation;
    // The ledger's word for the purchase at that moment.
    PurchaseLedger::State stateAtKill;
    bool paidAtKill;
    // The store hands the transaction over again at the next start.
    std::size_t storeHoldsAtKill;
};

std::ostream& operator<<(std::ostream& out, const KillPoint& point) {
    return out << point.name;
}

const KillPoint KillPoints[] = {
    {"BetweenTheDeliveryAndTheCredit", true, PurchaseLedger::State::Delivered, false, 1},
    // The credit and the store's confirmation are stored before the dialog opens.
    {"WhileTheGotCoinsDialogIsUp", false, PurchaseLedger::State::Credited, true, 0},
};

// The desktop game is killed outright in the middle of a purchase in the
// shop, against paigow-cloud serve on loopback; started again on the same
// save, the pack is paid exactly once, and a further start pays nothing more.
class PurchaseKillTest : public ::testing::TestWithParam<KillPoint> {
protected:
    // Buys the pack in a game of its own process and kills it at the point.
    // The proxy between game and server swallows the receipt's check when the
    // point is there: the delivery is in the ledger, nothing credited yet.
    int BuyAndKill(const KillPoint& point) {
        test::HoldingProxy proxy(server.Port(), point.atValidation ? ValidationPath : "");
        const auto shown = scratch / "got-coins.png";
        std::ofstream(scratch / "buy.script")
            << "waitfor AppTrackingNextButton 30\ntap AppTrackingNextButton\nwait 0.5\n"
               "tap ShopButton\nwaitfor ShopModule_pack2Buy 30\ntap ShopModule_pack2Buy\n"
               "waitfor TestPurchaseBuyButton 30\ntap TestPurchaseBuyButton\n"
            << (point.atValidation
                    ? ""
                    : "waitfor GotCoinsCollectButton 60\nscreenshot " + shown.string() + "\n")
            << "wait 3600\n";
        const pid_t game =
            Launch({"--data-dir", data.string(), "--seed", "7", "--size", "480x270", "--script",
                    (scratch / "buy.script").string(), "--screenshot",
                    (scratch / "never.png").string(), "--frames", "1", "--cloud", proxy.Url()},
                   scratch, scratch / "buy.log");
        if (game <= 0) return -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        const auto reached = [&] {
            return point.atValidation ? proxy.HeldCount() > 0 : std::filesystem::exists(shown);
        };
        while (!reached() && std::chrono::steady_clock::now() < deadline) {
            if (point.atValidation) {
                proxy.WaitForHeld(std::chrono::milliseconds(50));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        kill(game, SIGKILL);
        int status = 0;
        waitpid(game, &status, 0);
        EXPECT_TRUE(reached()) << "the game never came to the kill point\n"
                               << testsupport::ReadBytes(scratch / "buy.log");
        return status;
    }

    // The game in this process, on the same save, directly on the server.
    std::unique_ptr<DesktopGame> Restart() {
        LaunchOptions options;
        options.dataDir = data;
        options.seed = 7;
        options.cloudUrl = server.Url();
        options.screenshot = scratch / "unused.png";
        options.width = 480;
        options.height = 270;
        log = std::make_shared<engine::CapturingLogSink>();
        auto game = std::make_unique<DesktopGame>(options, log);
        if (!game->Start()) ADD_FAILURE() << Lines();
        return game;
    }

    // Frames at the pace of the server's answers until the condition holds.
    static bool FramesUntil(DesktopGame& game, const std::function<bool()>& condition) {
        for (int i = 0; i < 20000 && !condition(); ++i) {
            game.Frame(DesktopGame::FixedFrameSeconds);
            usleep(1000);
        }
        return condition();
    }

    // The lobby is open and the store has answered: whatever it still held
    // has been handed over, and the pending purchases looked for.
    static bool Settled(DesktopGame& game) {
        return game.GetApp().Scenes().ActiveSceneName() == shell::SceneNames::Lobby &&
               economy::Orvane(game.GetApp().GetContext()).purchase().isReady;
    }

    static double Money(DesktopGame& game) {
        return game.GetApp().GetContext().Service<save::GlobalsAccessor>().Money();
    }

    int Count(std::string_view text) const {
        int count = 0;
        for (const auto& line : log->Lines())
            if (line.text.find(text) != std::string::npos) ++count;
        return count;
    }

    std::string Lines() const {
        std::string all;
        for (const auto& line : log->Lines()) all += line.text + "\n";
        return all;
    }

    platform::test::CloudServerProcess server;
    ScratchDirectory scratch;
    std::filesystem::path data = scratch / "save";
    std::shared_ptr<engine::CapturingLogSink> log;
};

TEST_P(PurchaseKillTest, TheBoughtPackIsCreditedExactlyOnceAfterTheRestart) {
    ASSERT_TRUE(std::filesystem::exists(GameProgram())) << "build paigow first: " << GameProgram();
    const KillPoint& point = GetParam();
    const int status = BuyAndKill(point);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the game ended by itself\n"
        << testsupport::ReadBytes(scratch / "buy.log");

    const double packChips = economy::ShopItems::GetItemforID(Pack)->chips;
    const Saved killed = ReadSave(data);
    ASSERT_EQ(killed.ledger.size(), 1u) << "the delivery was not recorded";
    EXPECT_EQ(killed.ledger[0].productID, Pack);
    EXPECT_EQ(killed.ledger[0].state, point.stateAtKill);
    EXPECT_EQ(killed.money, DesktopGame::StartingBalance + (point.paidAtKill ? packChips : 0));
    EXPECT_EQ(killed.storeHolds, point.storeHoldsAtKill);
    const double paid = DesktopGame::StartingBalance + packChips;

    {
        auto game = Restart();
        ASSERT_TRUE(FramesUntil(*game, [&] { return Settled(*game); })) << Lines();
        auto& context = game->GetApp().GetContext();
        if (point.storeHoldsAtKill > 0) {
            // The store hands the purchase over again; its receipt is checked
            // now, and the lobby's check credits it and says so.
            ASSERT_TRUE(FramesUntil(*game, [&] { return GotCoinsPopup::IsActive(context); }))
                << Lines();
            const engine::Node* text = game->GetApp().Scenes().Find(GotCoinsPopup::CoinTextName);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->Text(), GotCoinsPopup::CoinText(packChips));
        }
        EXPECT_EQ(Count("ProcessPurchase: " + std::string(Pack)),
                  point.storeHoldsAtKill > 0 ? 1 : 0)
            << Lines();
        EXPECT_EQ(Money(*game), paid) << Lines();
    }
    const Saved restarted = ReadSave(data);
    ASSERT_EQ(restarted.ledger.size(), 1u);
    EXPECT_EQ(restarted.ledger[0].state, PurchaseLedger::State::Credited);
    EXPECT_EQ(restarted.money, paid);
    EXPECT_EQ(restarted.storeHolds, 0u) << "the store was never told the purchase was done";

    // Nothing is left to hand over or to credit.
    auto again = Restart();
    ASSERT_TRUE(FramesUntil(*again, [&] { return Settled(*again); })) << Lines();
    for (int i = 0; i < 30; ++i) again->Frame(DesktopGame::FixedFrameSeconds);
    EXPECT_GE(Count(economy::PendingPurchaseCheck::CheckLog), 1) << Lines();
    EXPECT_EQ(Count("ProcessPurchase"), 0) << Lines();
    EXPECT_FALSE(GotCoinsPopup::IsActive(again->GetApp().GetContext()));
    EXPECT_EQ(Money(*again), paid);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, PurchaseKillTest, ::testing::ValuesIn(KillPoints),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace purchase_kill_test
}  // namespace paigow::frontend
