#include "table/round/BestSplitHint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "rules/PaiGowPlayMode.h"
#include "rules/SettingOdds.h"
#include "rules/Settlement.h"
#include "save/GlobalsAccessor.h"
#include "table/TableScreen.h"
#include "table/round/CardUI.h"
#include "table/round/Hand.h"

namespace paigow::table {
namespace best_split_hint_test {

using rules::SettingOdds;
using test::TableScreen;

// No card of either player's hand below.
constexpr std::string_view Dealer7 = "4d 5c 6h 7c 8d Td Jc";
// Queens and deuces with an ace: the house way splits the pairs, though
// keeping them together behind the ace does a little better.
constexpr std::string_view TwoPairsWithAce = "Qs Qd 2c 2h Ac 9s 3d";
// Nothing but a king: the house way is the best there is.
constexpr std::string_view KingHigh = "Kc 9d 7s 5h 4c 3s 2d";
// The counts of the sanitised build take many seconds.
constexpr float CountSeconds = 600;

std::string Plain(const engine::Node& node) {
    return node.PlainText();
}

// A table on which the hint is on or off, with one stacked deal up to the
// player's turn to set the hand.
class BestSplitHintTest : public ::testing::Test {
protected:
    explicit BestSplitHintTest(rules::PaiGowPlayMode mode = rules::PaiGowPlayMode::Regular)
        : table(TableScreen::Options{.table = mode}) {}

    void Deal(std::string_view player, bool hintOn,
              int banker = rules::Settlement::BankerAtDealer) {
        table.Globals().SetShowBestSplitOn(hintOn);
        table.Globals().SetLastBankerChipPosition(banker);
        table.Open();
        hint = table.driver.Get(BestSplitHint::NodeName).GetBehaviour<BestSplitHint>();
        ASSERT_NE(hint, nullptr);
        shownListener = engine::ScopedSubscription(hint->OnShown, [this] { ++shownCount; });
        table.TapChip(100);
        table.StackNextDeal(Dealer7, player);
        table.TapDeal();
        ASSERT_TRUE(table.WaitForSplit());
    }

    bool WaitForHint() {
        return table.driver.StepUntilAnswered([this] { return shownCount > 0; }, CountSeconds);
    }

    std::vector<std::int32_t> Ids(const Hand& hand) {
        std::vector<std::int32_t> ids;
        for (const CardUI* card : hand.Cards()) ids.push_back(card->CardData->GlobalId());
        return ids;
    }

    bool Shown(std::string_view name) { return table.driver.IsVisible(name); }
    std::string Mark(int i) { return std::string(BestSplitHint::MarkName) + std::to_string(i); }

    // The mark stands over the slot that holds the card.
    void ExpectMarkOver(int mark, std::int32_t globalId) {
        const engine::Node& node = table.driver.Get(Mark(mark));
        const Hand& hand = table.PlayerHand();
        for (std::size_t slot = 0; slot < hand.Cards().size(); ++slot) {
            if (hand.Cards()[slot]->CardData->GlobalId() != globalId) continue;
            const engine::Vector3 place = hand.cardHolders[slot]->WorldPosition();
            EXPECT_NEAR(node.WorldPosition().x, place.x, 0.01f);
            EXPECT_GT(node.WorldPosition().y, place.y + CardUI::Height / 2);
            return;
        }
        ADD_FAILURE() << "no slot holds card " << globalId;
    }

    TableScreen table;
    BestSplitHint* hint = nullptr;
    int shownCount = 0;
    engine::ScopedSubscription shownListener;
};

TEST(BestSplitHintTextTest, PercentagesReadToOneDecimalRoundedAndClamped) {
    struct Case {
        double share;
        const char* shown;
    };
    for (const Case c : {Case{0.4714, "47.1%"}, Case{0.47149, "47.1%"}, Case{0.47151, "47.2%"},
                         Case{0.0, "0.0%"}, Case{0.00049, "0.0%"}, Case{0.9996, "100.0%"},
                         Case{1.0, "100.0%"}, Case{0.05, "5.0%"}, Case{-0.01, "0.0%"}}) {
        EXPECT_EQ(BestSplitHint::Percent(c.share), c.shown) << c.share;
    }
    SettingOdds::Setting setting;
    setting.win = 0.471;
    setting.push = 0.12;
    setting.loss = 0.409;
    EXPECT_EQ(BestSplitHint::OddsLine("Best split", setting),
              "Best split: W 47.1%  P 12.0%  L 40.9%");
}

// Equal settings name the house way, so the hint never reads as two choices
// that are in truth the same.
TEST(BestSplitHintTextTest, AHouseWayAsGoodAsTheFirstIsTheOneNamed) {
    SettingOdds::Result result;
    result.complete = true;
    SettingOdds::Setting first;
    first.expectedReturn = 0.1;
    first.win = 0.4;
    SettingOdds::Setting houseWay = first;
    houseWay.isHouseWay = true;
    houseWay.low = {1, 2};
    result.settings = {first, houseWay};
    ASSERT_NE(BestSplitHint::Best(result), nullptr);
    EXPECT_TRUE(BestSplitHint::Best(result)->isHouseWay);
    result.settings[1].win = 0.39;
    EXPECT_FALSE(BestSplitHint::Best(result)->isHouseWay);
    result.complete = false;
    EXPECT_EQ(BestSplitHint::Best(result), nullptr);
}

struct RegularCase {
    std::string_view player;
    int banker;
    // Which of the two second lines the hand shows.
    bool houseWayIsBest;
};

class RegularBestSplitHintTest : public BestSplitHintTest,
                                 public ::testing::WithParamInterface<RegularCase> {};

// The hint against the count made here, at the regular table with the
// banker chip at either seat.
TEST_P(RegularBestSplitHintTest, ShowsTheCountsBestSettingBesideTheHouseWayAndMarksItsLowCards) {
    const RegularCase c = GetParam();
    Deal(c.player, true, c.banker);
    ASSERT_TRUE(WaitForHint());

    SettingOdds::Options options;
    options.table = rules::PaiGowPlayMode::Regular;
    options.bankerChipPosition = c.banker;
    options.threads = BestSplitHint::MaxCountingThreads;
    const SettingOdds::Result expected = SettingOdds::Compute(Ids(table.PlayerHand()), options);
    ASSERT_TRUE(expected.complete);
    const SettingOdds::Setting* best = BestSplitHint::Best(expected);
    const SettingOdds::Setting* houseWay = expected.HouseWay();
    ASSERT_NE(best, nullptr);
    ASSERT_NE(houseWay, nullptr);
    ASSERT_EQ(best->isHouseWay, c.houseWayIsBest);

    EXPECT_TRUE(Shown(BestSplitHint::PanelName));
    EXPECT_EQ(table.driver.Text(BestSplitHint::BestTextName),
              BestSplitHint::OddsLine(BestSplitHint::BestTitle, *best));
    EXPECT_EQ(table.driver.Text(BestSplitHint::HouseWayTextName),
              c.houseWayIsBest ? std::string(BestSplitHint::HouseWayIsBestText)
                               : BestSplitHint::OddsLine(BestSplitHint::HouseWayTitle, *houseWay));
    ASSERT_TRUE(hint->ShownSetting().has_value());
    EXPECT_EQ(hint->ShownSetting()->low, best->low);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Shown(Mark(i)));
        EXPECT_EQ(table.driver.Text(Mark(i)), BestSplitHint::MarkText);
        ExpectMarkOver(i, best->low[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(hint->CountsStarted(), 1);

    // Picking leaves the hint up; the split takes it down.
    table.driver.Tap("HouseWayButton");
    EXPECT_TRUE(Shown(BestSplitHint::PanelName));
    table.TapSplit();
    EXPECT_FALSE(Shown(BestSplitHint::PanelName));
    EXPECT_FALSE(Shown(Mark(0)));
    EXPECT_FALSE(Shown(Mark(1)));
}

INSTANTIATE_TEST_SUITE_P(
    BothSecondLines, RegularBestSplitHintTest,
    ::testing::Values(RegularCase{TwoPairsWithAce, rules::Settlement::BankerAtDealer, false},
                      RegularCase{KingHigh, rules::Settlement::BankerAtPlayer, true}),
    [](const ::testing::TestParamInfo<RegularCase>& param) {
        return std::string(param.param.houseWayIsBest ? "HouseWayIsBest" : "AnotherSplitIsBest");
    });

TEST_F(BestSplitHintTest, WithTheOptionOffNothingIsCountedOrShown) {
    Deal(TwoPairsWithAce, false);
    table.driver.StepSeconds(2);
    EXPECT_EQ(hint->CountsStarted(), 0);
    EXPECT_FALSE(hint->Counting());
    EXPECT_FALSE(Shown(BestSplitHint::PanelName));
    EXPECT_FALSE(Shown(Mark(0)));
    EXPECT_FALSE(Shown(Mark(1)));
}

// The round moves on while the count still runs: it is cancelled, and its
// result, whenever it comes, shows nothing.
TEST_F(BestSplitHintTest, MovingOnBeforeTheCountEndsCancelsIt) {
    Deal(TwoPairsWithAce, true);
    ASSERT_EQ(hint->CountsStarted(), 1);
    ASSERT_TRUE(hint->Counting());
    table.driver.Tap("HouseWayButton");
    table.TapSplit();
    EXPECT_FALSE(hint->Counting());
    ASSERT_TRUE(
        table.driver.StepUntilAnswered([this] { return !hint->WorkerBusy(); }, CountSeconds));
    ASSERT_TRUE(table.WaitForResult());
    table.driver.StepSeconds(2);
    EXPECT_EQ(shownCount, 0);
    EXPECT_FALSE(Shown(BestSplitHint::PanelName));
    EXPECT_FALSE(Shown(Mark(0)));
}

// Leaving the table mid-count stops the worker with the scene.
TEST_F(BestSplitHintTest, LeavingTheTableMidCountStopsIt) {
    table.driver.RegisterScene("Lobby", [](engine::Scene& scene) { scene.CreateRoot("Canvas"); });
    Deal(TwoPairsWithAce, true);
    ASSERT_TRUE(hint->Counting());
    table.driver.LoadScene("Lobby");
    table.driver.StepSeconds(1);
    EXPECT_EQ(table.driver.Find(BestSplitHint::NodeName), nullptr);
    EXPECT_EQ(shownCount, 0);
}

class FaceUpBestSplitHintTest : public BestSplitHintTest {
protected:
    FaceUpBestSplitHintTest() : BestSplitHintTest(rules::PaiGowPlayMode::FaceUp) {}
};

// The dealer's hand is on show: the count is made against it alone.
TEST_F(FaceUpBestSplitHintTest, CountsAgainstTheDealersHandOnShow) {
    Deal(TwoPairsWithAce, true);
    ASSERT_TRUE(WaitForHint());
    SettingOdds::Options options;
    options.table = rules::PaiGowPlayMode::FaceUp;
    const SettingOdds::Result expected =
        SettingOdds::Compute(Ids(table.PlayerHand()), Ids(table.DealerHand()), options);
    ASSERT_TRUE(expected.complete);
    EXPECT_EQ(expected.dealerHands, 1u);
    const SettingOdds::Setting* best = BestSplitHint::Best(expected);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(table.driver.Text(BestSplitHint::BestTextName),
              BestSplitHint::OddsLine(BestSplitHint::BestTitle, *best));
    // Against one known hand the outcome is sure.
    EXPECT_TRUE(best->win == 1.0 || best->push == 1.0 || best->loss == 1.0);
    ASSERT_TRUE(hint->ShownSetting().has_value());
    EXPECT_EQ(hint->ShownSetting()->low, best->low);
    ExpectMarkOver(0, best->low[0]);
    ExpectMarkOver(1, best->low[1]);
}

}  // namespace best_split_hint_test
}  // namespace paigow::table
