#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/CardNotation.h"
#include "engine/HeadlessDriver.h"
#include "engine/MemoryKeyValueStore.h"
#include "rules/Settlement.h"
#include "save/GlobalsAccessor.h"
#include "save/InterruptedRound.h"
#include "table/GameSceneBuilder.h"
#include "shell/GameSpeed.h"
#include "table/round/BetHandler.h"
#include "table/round/Dealer.h"
#include "table/round/InterruptedRoundPopup.h"
#include "table/round/InterruptedRoundSettler.h"

namespace paigow::table {
namespace {

using Type = cards::CardCombination::Type;
using AceHighBonusType = cards::CardCombination::AceHighBonusType;
using rules::PaiGowPlayMode;
using rules::WinLoseType;

save::InterruptedRoundRecord::Cards Ids(std::string_view seven) {
    std::string error;
    const auto hand = cards::CardNotation::ParseHand(seven, error);
    if (!hand || hand->size() != 7) throw std::invalid_argument("not seven cards: " + error);
    save::InterruptedRoundRecord::Cards ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = (*hand)[i]->GlobalId();
    return ids;
}

// The rounds of the settlement's own examples, with the player's hand set by
// the house way instead of by the player.
TEST(InterruptedRoundSettle, SettlesByTheHouseWayWithTheRoundsOwnBets) {
    struct Case {
        const char* what;
        PaiGowPlayMode table;
        double play, fortuneBonus, aceHighBonus;
        const char* dealer;
        const char* player;
        WinLoseType outcome;
        double total;
        bool forcedPush;
        AceHighBonusType aceHighCase;
    };
    const std::vector<Case> cases{
        // Aces with K-Q low beat the dealer's K-9 over ace high: 95 % on the play bet.
        {"regular, both hands won", PaiGowPlayMode::Regular, 10, 0, 0, "As Kd 9c 7h 5s 3d 2c",
         "Ah Ad Kc Qh 8d 6c 4s", WinLoseType::PlayerWin, 19.5, false, AceHighBonusType::None},
        // The house keeps three fours together; the Fortune Bonus pays 3 to 1 all the same.
        {"regular, lost with a Fortune Bonus", PaiGowPlayMode::Regular, 10, 5, 0,
         "Qs Qd Qc Kh Js 6d 5c", "4h 4d 4c 9h 7d 3c 2s", WinLoseType::DealerWin, 20, false,
         AceHighBonusType::None},
        // Low to the dealer (K-9 over Q-J), high to the player (kings over ace high).
        {"regular, a push", PaiGowPlayMode::Regular, 10, 0, 0, "As Kd 9c 7h 5s 3d 2c",
         "Kh Ks Qc Jh 8d 6c 4s", WinLoseType::Push, 10, false, AceHighBonusType::None},
        {"face-up, even money", PaiGowPlayMode::FaceUp, 10, 0, 0, "Kh Kd 9c 7h 5s 3d 2c",
         "Ah Ad Kc Qh 8d 6c 4s", WinLoseType::PlayerWin, 20, false, AceHighBonusType::None},
        // The dealer's joker makes ace high: the round pushes and the bonus pays 15 to 1.
        {"face-up, the dealer's ace-high push", PaiGowPlayMode::FaceUp, 10, 0, 5,
         "X Kd 9c 7h 5s 3d 2c", "Qh Qd 8c 6h 4s Jd Tc", WinLoseType::Push, 90, true,
         AceHighBonusType::DealerJoker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save::InterruptedRoundRecord round;
        round.table = c.table;
        round.playBet = c.play;
        round.fortuneBonusBet = c.fortuneBonus;
        round.aceHighBonusBet = c.aceHighBonus;
        round.dealerCards = Ids(c.dealer);
        round.playerCards = Ids(c.player);
        const InterruptedRoundSettler::Settled settled = InterruptedRoundSettler::Settle(round);
        EXPECT_EQ(settled.result.type, c.outcome);
        EXPECT_DOUBLE_EQ(settled.result.total, c.total);
        EXPECT_DOUBLE_EQ(settled.result.totalWager, c.play + c.fortuneBonus + c.aceHighBonus);
        EXPECT_EQ(settled.forcedPush, c.forcedPush);
        EXPECT_EQ(settled.result.aceHighBonusType, c.aceHighCase);
        ASSERT_TRUE(settled.player.has_value());
        EXPECT_FALSE(settled.player->isFoul) << "the house way never fouls";
    }
}

constexpr double Balance = 10000;
constexpr int Chip = 1000;
constexpr std::string_view WeakDealer = "As Kd 9c 7h 5s 3d 2c";
constexpr std::string_view StrongPlayer = "Ah Ad Kc Qh 8d 6c 4s";

// One run of the game on a store that outlives it, as the device's store
// outlives the app.
struct TableRun {
    explicit TableRun(std::shared_ptr<engine::MemoryKeyValueStore> store)
        : driver(engine::HeadlessDriver::Options{.store = std::move(store)}) {
        GameSceneBuilder::Register(driver.Scenes());
        shell::GameSpeed(Context()).SetCurrentSpeedType(shell::GameSpeed::SpeedType::SuperFast);
    }
    engine::Context& Context() { return driver.GetContext(); }
    save::GlobalsAccessor& Globals() { return Context().Service<save::GlobalsAccessor>(); }
    void Open() {
        driver.LoadScene(GameSceneBuilder::SceneName);
        driver.StepSeconds(1.0f);
    }
    // Bets a chip and deals the two hands; returns once the player could split.
    void Deal(std::string_view dealerSeven, std::string_view playerSeven) {
        auto& order = Context().Shared<Dealer>().debugDealOrder;
        for (std::string_view seven : {dealerSeven, playerSeven}) {
            for (std::int32_t id : Ids(seven)) order.push_back(id);
        }
        driver.Tap("Chip_" + std::to_string(Chip));
        driver.Tap("DealButton");
        ASSERT_TRUE(driver.StepUntil([this] { return driver.IsVisible("SplitButton"); }));
    }
    std::vector<std::string> Notice() {
        std::vector<std::string> lines;
        for (int i = 0; i < InterruptedRoundPopup::LineCount; ++i) {
            const std::string line =
                driver.Text(std::string(InterruptedRoundPopup::LineNamePrefix) + std::to_string(i));
            if (!line.empty()) lines.push_back(line);
        }
        return lines;
    }

    engine::HeadlessDriver driver;
};

struct InterruptedRoundRestart : ::testing::Test {
    std::shared_ptr<engine::MemoryKeyValueStore> store =
        std::make_shared<engine::MemoryKeyValueStore>();

    void DealAndStop(PaiGowPlayMode table, std::string_view dealer, std::string_view player) {
        auto run = std::make_unique<TableRun>(store);
        run->Globals().SetSelectedTable(table);
        run->Globals().SetMoney(Balance);
        run->Open();
        run->Deal(dealer, player);
        EXPECT_DOUBLE_EQ(run->Globals().Money(), Balance - Chip);
        EXPECT_TRUE(run->Context().Service<save::InterruptedRound>().IsWaitingForCredit());
        run.reset();  // the window closes with the cards on the table
    }
};

// The player set nothing: the restarted game sets the player's hand by the
// house way and pays what the table would have paid, once.
TEST_F(InterruptedRoundRestart, TheNextStartSettlesTheRoundByTheHouseWayAndTellsThePlayer) {
    DealAndStop(PaiGowPlayMode::Regular, WeakDealer, StrongPlayer);

    TableRun next(store);
    next.Open();
    // 1000 staked, 1950 back: a won play bet less the 5 % commission.
    EXPECT_DOUBLE_EQ(next.Globals().Money(), Balance - Chip + 1950);
    EXPECT_FALSE(next.Context().Service<save::InterruptedRound>().IsWaitingForCredit());
    EXPECT_TRUE(next.driver.IsVisible(InterruptedRoundPopup::NodeName));
    const std::vector<std::string> notice = next.Notice();
    ASSERT_EQ(notice.size(), 5u);
    EXPECT_NE(notice[0].find("house way"), std::string::npos);
    EXPECT_EQ(notice[3], "You won both hands.");
    EXPECT_EQ(notice[4], "$1,950 paid to your balance.");
    EXPECT_EQ(next.driver.Text("MoneyText"), "$10,950");
    EXPECT_TRUE(next.driver.LogContains("settled by the house way: PlayerWin"));
    EXPECT_EQ(next.Globals().LastBankerChipPosition(), rules::Settlement::BankerAtPlayer)
        << "the banker chip moves on after the settled round, as after any round";

    // The dialogue holds the table until it is read; then a new round can start.
    EXPECT_THROW(next.driver.Tap("DealButton"), std::runtime_error);
    next.driver.Tap(InterruptedRoundPopup::OkButtonName);
    next.driver.StepSeconds(0.5f);
    EXPECT_FALSE(next.driver.IsVisible(InterruptedRoundPopup::NodeName));

    TableRun third(store);
    third.Open();
    EXPECT_DOUBLE_EQ(third.Globals().Money(), Balance - Chip + 1950) << "paid twice";
    EXPECT_FALSE(third.driver.IsVisible(InterruptedRoundPopup::NodeName));
}

TEST_F(InterruptedRoundRestart, ARoundPlayedToItsEndLeavesNothingWaiting) {
    TableRun run(store);
    run.Globals().SetMoney(Balance);
    run.Open();
    run.Deal(WeakDealer, StrongPlayer);
    run.driver.Tap("HouseWayButton");
    run.driver.Tap("SplitButton");
    ASSERT_TRUE(run.driver.StepUntil(
        [&run] { return !run.Context().Service<save::InterruptedRound>().IsWaitingForCredit(); }));
    EXPECT_DOUBLE_EQ(run.Globals().Money(), Balance - Chip + 1950);
}

// A record that no longer reads as a round is no reason to keep the stake:
// the round is called off and its bets come back.
TEST_F(InterruptedRoundRestart, ADamagedRoundIsCalledOffAndItsStakeReturned) {
    DealAndStop(PaiGowPlayMode::Regular, WeakDealer, StrongPlayer);
    std::string text = store->GetString(save::InterruptedRound::Key);
    text.replace(text.find("player="), 7, "player=99,");
    store->SetString(save::InterruptedRound::Key, text);

    TableRun next(store);
    next.Open();
    EXPECT_DOUBLE_EQ(next.Globals().Money(), Balance);
    EXPECT_TRUE(next.driver.LogContains("cannot be read"));
    EXPECT_EQ(store->GetString(save::InterruptedRound::DamagedKey), text);
    ASSERT_TRUE(next.driver.IsVisible(InterruptedRoundPopup::NodeName));
    EXPECT_NE(next.Notice().at(0).find("called off"), std::string::npos);
}

}  // namespace
}  // namespace paigow::table
