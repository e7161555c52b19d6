#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ScratchDirectory.h"
#include "frontend/DesktopGame.h"
#include "frontend/Letterbox.h"
#include "frontend/Picture.h"
#include "platform/CloudServerProcess.h"
#include "save/GlobalsAccessor.h"
#include "web/BrowserProcess.h"
#include "web/DevToolsPage.h"

namespace paigow::web::test {
namespace web_game_test {

using namespace std::chrono_literals;
using testsupport::Picture;

// A phone held sideways.
constexpr int PhoneWidth = 844;
constexpr int PhoneHeight = 390;

// The round both games play, in the desktop's script language: the first
// lobby's tracking explanation, the regular table, its free-bonus invitation,
// one chip, the deal, the house way, the split, the payout. The last pause
// lets the balance finish counting and the dealer's cards settle, so both
// pictures show the table at rest.
constexpr const char* RoundScript = R"(waitfor RegularTableButton 60
waitfor AppTrackingNextButton 20
tap AppTrackingNextButton
wait 0.5
tap RegularTableButton
waitfor DealButton 30
waitfor CollectFreeCoinsCloseButton 30
tap CollectFreeCoinsCloseButton
wait 0.5
tap Chip_1000
wait 0.5
tap DealButton
waitfor HouseWayButton 30
wait 0.5
tap HouseWayButton
wait 0.5
tap SplitButton
waitfor DealButton 30
wait 3
)";

// How far the browser's picture may stray from the desktop's, as the mean
// absolute difference of a channel (0 to 255). Both draw the same scene at
// the same size with the same art and text rasteriser; the browser puts it
// on the screen through WebGL (SwiftShader), the desktop through SDL's
// software renderer. Measured once: the deck's card back differed by 0.07,
// the balance's text by 0.35, the table outside the cards by well under 0.5;
// a card of another rank or suit differed by 12 to 39, and a picture of
// another screen (or a blank canvas) differs by tens.
constexpr double OutsideCardsLimit = 1.5;
constexpr double CardLimit = 4.0;

struct Difference {
    double mean = 0;
    int pixels = 0;

    double Sum() const { return mean * pixels; }
};

// The mean absolute difference per channel of two pictures of one size,
// within a rectangle of pixels.
Difference Compare(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    Difference result;
    double total = 0;
    for (int y = std::max(0, y0); y < std::min({a.Height(), b.Height(), y1}); ++y) {
        for (int x = std::max(0, x0); x < std::min({a.Width(), b.Width(), x1}); ++x) {
            const engine::Color p = a.At(x, y);
            const engine::Color q = b.At(x, y);
            total += static_cast<double>(std::fabs(p.r - q.r) + std::fabs(p.g - q.g) +
                                         std::fabs(p.b - q.b));
            ++result.pixels;
        }
    }
    if (result.pixels > 0) result.mean = total * 255.0 / (3.0 * result.pixels);
    return result;
}

Difference CompareIn(const Picture& a, const Picture& b, const engine::Rect& canvasRect) {
    const frontend::Letterbox box(a.Width(), a.Height());
    const frontend::PixelPoint topLeft = box.ToPixels({canvasRect.xMin, canvasRect.yMax});
    const frontend::PixelPoint bottomRight = box.ToPixels({canvasRect.xMax, canvasRect.yMin});
    return Compare(a, b, static_cast<int>(std::ceil(topLeft.x)),
                   static_cast<int>(std::ceil(topLeft.y)), static_cast<int>(bottomRight.x),
                   static_cast<int>(bottomRight.y));
}

bool Within(const engine::Node& node, std::string_view ancestor) {
    for (const engine::Node* up = node.Parent(); up != nullptr; up = up->Parent())
        if (up->Name() == ancestor) return true;
    return false;
}

// What the desktop game showed at the end of the same round.
struct DesktopRound {
    double balance = 0;
    std::vector<engine::Rect> playerCards;
    std::vector<engine::Rect> dealerCards;
    engine::Rect money;
};

class WebGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(webFolder / "index.html"))
            GTEST_SKIP() << "no game for browsers in " << webFolder.string()
                         << " (scripts/build-web.sh makes it)";
        if (!BrowserProcess::Find()) GTEST_SKIP() << "no chromium on PATH";
        std::filesystem::copy(webFolder, scratch / "web", std::filesystem::copy_options::recursive);
        testsupport::WriteBytes(scratch / "web" / "round.script", RoundScript);
        server = std::make_unique<platform::test::CloudServerProcess>(
            std::vector<std::string>{"--web", (scratch / "web").string()});
    }

    DesktopRound PlayOnTheDesktop() {
        testsupport::WriteBytes(scratch / "desktop.script", RoundScript);
        frontend::LaunchOptions options;
        options.table = rules::PaiGowPlayMode::Regular;
        options.seed = 2;
        options.dataDir = scratch / "desktop";
        options.script = scratch / "desktop.script";
        options.screenshot = scratch / "desktop.png";
        options.width = PhoneWidth;
        options.height = PhoneHeight;
        options.cloudUrl = server->Url();
        auto log = std::make_shared<engine::CapturingLogSink>();
        frontend::DesktopGame game(options, log);
        DesktopRound round;
        if (game.Run() != 0) {
            std::string lines;
            for (const auto& line : log->Lines()) lines += line.text + "\n";
            ADD_FAILURE() << "the desktop game did not play the round:\n" << lines;
            return round;
        }
        auto& scenes = game.GetApp().Scenes();
        for (std::int32_t id = 0; id <= 52; ++id) {
            const engine::Node* card = scenes.Find("Card" + std::to_string(id));
            if (card == nullptr) continue;
            if (Within(*card, "PlayerHand")) round.playerCards.push_back(card->WorldRect());
            if (Within(*card, "DealerHand")) round.dealerCards.push_back(card->WorldRect());
        }
        if (const engine::Node* money = scenes.Find("MoneyText")) round.money = money->WorldRect();
        round.balance = game.GetApp().GetContext().Service<save::GlobalsAccessor>().Money();
        return round;
    }

    std::filesystem::path ShotPath() const {
        if (std::getenv("PAIGOW_WRITE_SCREENSHOTS") == nullptr) return scratch / "web.png";
        const std::filesystem::path folder =
            std::filesystem::path(PAIGOW_SOURCE_DIR) / "docs/screenshots/web/844x390";
        std::filesystem::create_directories(folder);
        return folder / "round.png";
    }

    static constexpr const char* Status = "window.paigowStatus";

    const std::filesystem::path webFolder = PAIGOW_WEB_FOLDER;
    testsupport::ScratchDirectory scratch;
    std::unique_ptr<platform::test::CloudServerProcess> server;
};

// The game for browsers plays a round in a phone's browser from a script, as
// the desktop game plays it: the same seed deals the same cards, the picture
// at the end is the desktop's, and the balance it paid is kept in the
// browser's profile for the next visit.
TEST_F(WebGameTest, ARoundInAPhoneBrowserLooksLikeTheDesktopsAndItsBalanceIsKept) {
    const auto started = std::chrono::steady_clock::now();
    const std::filesystem::path profile = scratch / "profile";
    double balance = 0;
    {
        BrowserProcess browser(profile);
        DevToolsPage page(browser);
        page.SetPhoneViewport(PhoneWidth, PhoneHeight);
        // Its cloud service is the server that serves the page, as the
        // desktop's below: offline (cloud=none) the game never logs in, and a
        // table that has not logged in does not invite to the free bonus.
        page.Navigate(server->Url() + "/index.html?seed=2&table=regular&script=round.script");
        const nlohmann::json ended = page.WaitFor(
            std::string("(") + Status + " && " + Status + ".script !== 'running') && " + Status,
            240s);
        ASSERT_EQ(ended.value("script", ""), "done") << ended.dump() << "\n" << page.ConsoleText();
        const nlohmann::json status =
            page.WaitFor(std::string(Status) + ".saved && " + Status, 30s);
        balance = status.value("balance", 0.0);
        EXPECT_NE(balance, frontend::DesktopGame::StartingBalance)
            << "the round did not change the balance";
        testsupport::WriteBytes(ShotPath(), page.Screenshot());
        browser.Close();
    }

    const DesktopRound desktop = PlayOnTheDesktop();
    if (HasFailure()) return;
    // The same seed deals the same cards, so the same bet pays the same.
    EXPECT_EQ(balance, desktop.balance);

    const Picture web(ShotPath());
    const Picture local(scratch / "desktop.png");
    ASSERT_EQ(web.Width(), PhoneWidth);
    ASSERT_EQ(web.Height(), PhoneHeight);
    ASSERT_EQ(local.Width(), PhoneWidth);
    const Difference whole = Compare(web, local, 0, 0, PhoneWidth, PhoneHeight);
    ASSERT_EQ(desktop.playerCards.size(), 7u);
    ASSERT_EQ(desktop.dealerCards.size(), 7u);
    double cardsSum = 0;
    int cardsPixels = 0;
    std::string cardDifferences;
    for (const auto* hand : {&desktop.playerCards, &desktop.dealerCards}) {
        for (const engine::Rect& card : *hand) {
            const Difference inCard = CompareIn(web, local, card);
            cardsSum += inCard.Sum();
            cardsPixels += inCard.pixels;
            cardDifferences += " " + std::to_string(inCard.mean);
        }
    }
    const double outside = (whole.Sum() - cardsSum) / (whole.pixels - cardsPixels);
    EXPECT_LT(outside, OutsideCardsLimit) << "the table around the cards is not the desktop's";
    for (const engine::Rect& card : desktop.playerCards) {
        const Difference inCard = CompareIn(web, local, card);
        EXPECT_GT(inCard.pixels, 500);
        EXPECT_LT(inCard.mean, CardLimit)
            << "the player's card at (" << card.xMin << ", " << card.yMin
            << ") is not the desktop's: the same seed dealt other cards";
        // A card face, not the felt or a card's back.
        EXPECT_GT(web.ShareIn(card, 6, Picture::Paper), 0.4f);
    }
    const Difference money = CompareIn(web, local, desktop.money);
    EXPECT_GT(money.pixels, 200);
    EXPECT_LT(money.mean, CardLimit) << "the balance is not drawn as on the desktop";
    std::cout << "[ web game ] the picture differs from the desktop's by " << outside
              << " a channel around the cards, by" << cardDifferences
              << " in the player's and the dealer's cards, by " << money.mean
              << " in the balance\n";

    // The next visit on the same profile, with no script, finds the balance
    // the round left.
    {
        BrowserProcess again(profile);
        DevToolsPage page(again);
        page.SetPhoneViewport(PhoneWidth, PhoneHeight);
        page.Navigate(server->Url() + "/index.html?seed=2&cloud=none");
        const nlohmann::json status = page.WaitFor(Status, 60s);
        EXPECT_EQ(status.value("balance", 0.0), balance) << status.dump();
        again.Close();
    }
    std::cout << "[ web game ] took "
              << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                  started)
                     .count()
              << " s\n";
}

}  // namespace web_game_test
}  // namespace paigow::web::test
