#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ScratchDirectory.h"
#include "frontend/DesktopGame.h"
#include "frontend/Picture.h"
#include "frontend/RichTextLayout.h"
#include "save/GlobalsAccessor.h"

namespace paigow::frontend {
namespace {

using testsupport::Picture;

struct Shot {
    rules::PaiGowPlayMode table;
    int width;
    int height;
};

// The desktop game plays one round offscreen from a script, as a player would,
// and its screenshots must show that round: the cards on the table where the
// hands lie, the result in its colour, the balance after the payout. In a
// window wider than the canvas's shape, felt and nothing else fills the
// window above and below the canvas.
class TableRoundScreenshotTest : public ::testing::TestWithParam<Shot> {
protected:
    void PlayRound(const Shot& shot) {
        std::ofstream script(scratch / "round.script");
        // From the lobby to the table the shot is of.
        const std::string table = shot.table == rules::PaiGowPlayMode::FaceUp
                                      ? "FaceUpTableButton"
                                      : "RegularTableButton";
        script << "waitfor " << table << "\ntap " << table
               << "\n"
                  "waitfor DealButton 20\n"
                  // The table invites the player to the free bonus first.
                  "waitfor CollectFreeCoinsCloseButton 20\n"
                  "tap CollectFreeCoinsCloseButton\n"
                  "wait 0.5\n"
                  "tap Chip_1000\n"
                  "wait 0.3\n"
                  "screenshot "
               << (scratch / "betting.png").string()
               << "\n"
                  "tap DealButton\n"
                  "waitfor SplitButton 20\n"
                  "wait 0.3\n"
                  "screenshot "
               << (scratch / "dealt.png").string()
               << "\n"
                  "tap HouseWayButton\n"
                  "tap SplitButton\n"
                  "wait 1.2\n"
                  "screenshot "
               << (scratch / "set.png").string()
               << "\n"
                  "waitfor DealButton 20\n"
                  "screenshot "
               << (scratch / "paid.png").string() << "\n";
        script.close();
        LaunchOptions options;
        options.table = shot.table;
        options.speed = LaunchOptions::Speed::SuperFast;
        options.seed = 2;
        options.dataDir = scratch / "save";
        options.script = scratch / "round.script";
        options.screenshot = scratch / "end.png";
        options.width = shot.width;
        options.height = shot.height;
        game = std::make_unique<DesktopGame>(options, log);
        ASSERT_EQ(game->Run(), 0) << Lines();
    }

    std::string Lines() const {
        std::string all;
        for (const auto& line : log->Lines()) all += line.text + "\n";
        return all;
    }

    engine::Node& Get(std::string_view name) {
        engine::Node* node = game->GetApp().Scenes().Find(name);
        if (node == nullptr) throw std::runtime_error("no node " + std::string(name));
        return *node;
    }

    // The card objects lying in a hand's places after the round.
    std::vector<engine::Rect> CardRects() {
        std::vector<engine::Rect> rects;
        for (std::int32_t id = 0; id <= 52; ++id) {
            engine::Node* card = game->GetApp().Scenes().Find("Card" + std::to_string(id));
            if (card == nullptr || card->Parent() == nullptr) continue;
            if (card->Parent()->Name() == "DeckHolder") continue;
            rects.push_back(card->WorldRect());
        }
        return rects;
    }

    testsupport::ScratchDirectory scratch;
    std::shared_ptr<engine::CapturingLogSink> log = std::make_shared<engine::CapturingLogSink>();
    std::unique_ptr<DesktopGame> game;
};

TEST_P(TableRoundScreenshotTest, ScreenshotsShowTheCardsTheResultAndTheNewBalance) {
    {
        PlayRound(GetParam());
        if (HasFatalFailure()) return;

        const Picture betting(scratch / "betting.png");
        const Picture dealt(scratch / "dealt.png");
        const Picture paid(scratch / "paid.png");

        // Fourteen cards lie out, and where they lie the paid-out screen shows card
        // faces and the betting screen, before the deal, shows the felt.
        const std::vector<engine::Rect> cards = CardRects();
        ASSERT_EQ(cards.size(), 14u);
        for (const engine::Rect& card : cards) {
            EXPECT_GT(paid.ShareIn(card, 6, Picture::Paper), 0.4f);
            EXPECT_GT(betting.ShareIn(card, 6, Picture::Felt), 0.5f);
        }
        // The player's cards are face up once dealt: the player's row shows paper.
        const engine::Rect playerRow = Get("Canvas/Table/PlayerHand/CardHolder3").WorldRect();
        EXPECT_GT(dealt.ShareIn(playerRow, 6, Picture::Paper), 0.4f);

        // The round's result is written in its colour.
        engine::Node& result = Get("TotalResult");
        ASSERT_FALSE(result.PlainText().empty());
        const auto lines = RichTextLayout::Parse(result.Text(), result.GetColor());
        engine::Color ink = result.GetColor();
        for (const TextRun& run : lines.front()) {
            if (run.text.find_first_not_of(' ') != std::string::npos) ink = run.color;
        }
        EXPECT_GT(paid.CountIn(result.WorldRect(),
                               [&](engine::Color c) { return Picture::Near(c, ink, 0.1f); }),
                  8)
            << result.Text();

        // Felt past the canvas's top and foot, with no chip of the folded picker
        // on it; only the thin gold print of the felt crosses it. (Betting, the
        // picker's open band darkens the foot.)
        const Letterbox frame(paid.Width(), paid.Height());
        const int band = std::max(0, static_cast<int>(frame.Viewport().y) - 1);
        const auto notFelt = [band](const Picture& shot, bool top) {
            int count = 0;
            for (int x = 0; x < shot.Width(); ++x) {
                for (int y = 0; y < band; ++y)
                    count += Picture::Felt(shot.At(x, top ? y : shot.Height() - 1 - y)) ? 0 : 1;
            }
            return count;
        };
        const int allowed = band * paid.Width() / 200;
        for (const Picture* shot : {&betting, &dealt, &paid})
            EXPECT_LE(notFelt(*shot, true), allowed);
        for (const Picture* shot : {&dealt, &paid}) EXPECT_LE(notFelt(*shot, false), allowed);

        // The stake left the balance and the settlement changed it again; the
        // balance display shows a different amount after the payout.
        auto& globals = game->GetApp().GetContext().Service<save::GlobalsAccessor>();
        EXPECT_NE(globals.Money(), DesktopGame::StartingBalance);
        const engine::Rect money = Get("MoneyText").WorldRect();
        int differing = 0;
        const Letterbox box(betting.Width(), betting.Height());
        const PixelPoint a = box.ToPixels({money.xMin, money.yMax});
        const PixelPoint b = box.ToPixels({money.xMax, money.yMin});
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                if (!Picture::Near(betting.At(x, y), paid.At(x, y), 0.05f)) ++differing;
            }
        }
        EXPECT_GT(differing, 10) << "the balance display did not change";
    }
}

INSTANTIATE_TEST_SUITE_P(BothTables, TableRoundScreenshotTest,
                         ::testing::Values(Shot{rules::PaiGowPlayMode::Regular, 975, 450},
                                           Shot{rules::PaiGowPlayMode::FaceUp, 975, 450},
                                           Shot{rules::PaiGowPlayMode::Regular, 640, 360},
                                           Shot{rules::PaiGowPlayMode::FaceUp, 640, 360}),
                         [](const auto& shotParam) {
                             const Shot& shot = shotParam.param;
                             return std::string(shot.table == rules::PaiGowPlayMode::Regular
                                                    ? "Regular"
                                                    : "FaceUp") +
                                    "_" + std::to_string(shot.width) + "x" +
                                    std::to_string(shot.height);
                         });

}  // namespace
}  // namespace paigow::frontend
