/*
 * Runs the real BetHandler over an in-memory store, with fakes for the hands, the chip stack and
 * the x2 button, and checks bets, payouts, events and the balance. A round has two halves: OnDeal
 * takes the wager out of the balance, then OnPlay or HandleForcePush announces a result. The
 * handler only announces what comes back; the fixture's own listener adds it to the balance, so
 * each balance check covers both halves. Hands are written as "low / high" text, and both must be
 * set before a showdown, since the split data is dereferenced there. The last two tests drive the
 * same steps through events instead of direct calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/CardCombination.h"
#include "economy/FirebaseEventCreator.h"
#include "economy/FirebaseInitializer.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/MemoryKeyValueStore.h"
#include "platform/RecordingAnalyticsSink.h"
#include "rules/SettleTestHands.h"
#include "save/GlobalsAccessor.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/IChipSelectionLogic.h"
#include "table/chips/IX2Button.h"
#include "table/controls/DealButton.h"
#include "table/round/BetHandler.h"
#include "table/round/Dealer.h"
#include "table/round/IDealer.h"
#include "table/round/IHand.h"

namespace paigow::table {
namespace {

using cards::CardCombination;
using cards::CardCombinationData;
using cards::CardList;
using Type = CardCombination::Type;
using AceHighBonusType = CardCombination::AceHighBonusType;

// A hand holding seven cards, split as a test says or by the house way, with
// the Fortune Bonus its seven cards really make.
class FakeHand final : public IHand {
public:
    // "low / high", the seven cards of the hand split that way.
    void Set(std::string_view lowSlashHigh) {
        data = rules::test::SetHand(lowSlashHigh);
        seven = data->lowHand;
        seven.insert(seven.end(), data->highHand.begin(), data->highHand.end());
        // The check gets its own copy, so seven keeps its low-then-high order whatever the call
        // does to its argument. The bonus belongs to the seven cards together, not to the split,
        // which is why ApplyHouseWay leaves both bonus fields alone.
        CardList forBonus = seven;
        fortuneBonusType = CardCombination::CheckFortuneBonus(forBonus).first;
        fortuneBonusMultiplier = CardCombinationData::GetFortuneBonusMultiplier(fortuneBonusType);
    }

    // Splits the same seven cards again and replaces data, so the split given to Set is gone
    // afterwards. Needs a hand that has been set. The call count lets a test prove that the
    // handler asked for the house way exactly once.
    void ApplyHouseWay() override {
        ++houseWayCalls;
        CardList sorted = seven;
        // The result is matched by global id, not by position, so the order of the sorted copy
        // doesn't matter to the loop below.
        const cards::GlobalIdList lowIds = CardCombination::HouseWay_GetLowHandCardIndices(sorted);
        CardList low;
        CardList high;
        for (const cards::CardPtr& card : seven)
            (lowIds.Contains(card->GlobalId()) ? low : high).push_back(card);
        data = CardCombination::Check(low, high);
    }
    // Null until a hand is set. The pointer leads into this fake, so a later Set or ApplyHouseWay
    // changes what it shows.
    const CardCombinationData* CombinationData() const override { return data ? &*data : nullptr; }
    CardList CardsData() const override { return seven; }
    Type FortuneBonusType() const override { return fortuneBonusType; }
    int FortuneBonusMultiplier() const override { return fortuneBonusMultiplier; }

    std::optional<CardCombinationData> data;
    CardList seven;
    Type fortuneBonusType = Type::None;
    int fortuneBonusMultiplier = 0;
    int houseWayCalls = 0;
};

// Lends out pointers to its own two hands, so a test sets the cards on the members and the handler
// sees them at once.
class FakeDealer final : public IDealer {
public:
    IHand* GetPlayerHand() override { return &player; }
    IHand* GetDealerHand() override { return &dealer; }
    FakeHand player;
    FakeHand dealer;
};

// One stack serves every spot: the type asked for is recorded but doesn't choose the chips.
class FakeChips final : public IChipSelectionLogic {
public:
    double RemoveLastChipFromStack(BetHolder::Type type) override {
        calls.push_back(type);
        // An empty stack gives 0, which stands for a stored bet with no chips lying on its spot.
        // The call has been recorded by then.
        if (stack.empty()) return 0;
        const double top = stack.back();
        stack.pop_back();
        return top;
    }
    // The last element is the top chip.
    std::vector<double> stack;
    std::vector<BetHolder::Type> calls;
};

// Starts at true, so a false found after a round can only come from the handler's call.
class FakeX2Button final : public IX2Button {
public:
    void SetFirstRound(bool value) override { firstRound = value; }
    bool firstRound = true;
};

// One app run at the table: the in-memory store, analytics recorded, the two
// hands of the round, and the credit of the announced total as the round
// controller makes it.
class BetHandlerTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so bets already exists when the fakes are
    // registered. The handler therefore has to look them up when it needs them, not in its
    // constructor.
    BetHandlerTest() {
        // The context takes ownership here; the raw pointer stays only for reading and clearing
        // the recorded events.
        context.Provide<economy::AnalyticsSink>(std::unique_ptr<economy::AnalyticsSink>(analytics));
        context.Shared<economy::FirebaseInitializer>().isInitialized = true;
        context.ProvideReference<IDealer>(dealer);
        context.ProvideReference<IChipSelectionLogic>(chips);
        context.ProvideReference<IX2Button>(x2Button);
        shared.OnWinLose.Subscribe([this](const rules::WinLoseData& data) {
            results.push_back(data);
            // A lost round has a total of 0 and credits nothing. For a regular win on 10 the deal
            // takes 10 and this adds 19.5, so 1000 becomes 1009.5.
            if (data.total > 0)
                globals.AddMoneyWithEvent(data.total, save::ChipsEarnedType::Gameplay);
        });
        shared.OnWinLoseLabels.Subscribe(
            [this](const rules::WinLoseLabelData& data) { labels.push_back(data); });
    }

    // Only the side bet of the chosen table is written; the other one keeps its value from an
    // earlier case. That is harmless to the sums because a table ignores the other's side bet:
    // after a face-up case with 5, a regular case with 10 and 5 still wagers 15, not 20.
    void AtTable(rules::PaiGowPlayMode table, double balance, double play, double sideBet) {
        globals.SetSelectedTable(table);
        globals.SetMoney(balance);
        bets.SetPlayBet(play);
        if (table == rules::PaiGowPlayMode::FaceUp) {
            bets.SetAceHighBonusBet(sideBet);
        } else {
            bets.SetFortuneBonusBet(sideBet);
        }
    }

    // Deal, then show down the two set hands.
    rules::WinLoseData PlayRound(std::string_view player, std::string_view dealerHand) {
        dealer.player.Set(player);
        dealer.dealer.Set(dealerHand);
        bets.OnDeal();
        bets.OnPlay(*dealer.player.data, *dealer.dealer.data);
        // Relies on OnPlay raising the result before it returns; with no result recorded, back()
        // would be undefined. The copy stays valid when later rounds make the vector grow.
        return results.back();
    }

    std::vector<std::string> AnalyticsNames() const { return analytics->EventNames(); }

    // Declaration order matters from here on: the context is handed the addresses of log and
    // store, and the handler is built from the context, so each must come after what it uses.
    std::shared_ptr<engine::CapturingLogSink> logLines =
        std::make_shared<engine::CapturingLogSink>();
    engine::Log log{logLines};
    engine::MemoryKeyValueStore store;
    engine::Context context{engine::Context::Platform{.log = &log, .store = &store}};
    platform::RecordingAnalyticsSink* analytics = new platform::RecordingAnalyticsSink;
    FakeDealer dealer;
    FakeChips chips;
    FakeX2Button x2Button;
    BetHandler bets{context};
    // The events bets raises live in this shared object, not in the handler, so listeners
    // subscribe here.
    BetHandler::Shared& shared = context.Shared<BetHandler>();
    save::GlobalsAccessor& globals = context.Service<save::GlobalsAccessor>();
    // Grows over all the rounds of a test; the newest result is at the back.
    std::vector<rules::WinLoseData> results;
    std::vector<rules::WinLoseLabelData> labels;
};

TEST_F(BetHandlerTest, BetsAreStoredAsTextAndBadTextReadsAsZero) {
    std::vector<double> announced;
    shared.OnPlayBetChanged.Subscribe([&](double value) { announced.push_back(value); });

    bets.SetPlayBet(12.5);
    EXPECT_EQ(store.GetString("PLAY_BET"), "12.5");
    EXPECT_DOUBLE_EQ(bets.PlayBet(), 12.5);
    EXPECT_EQ(announced, std::vector<double>{12.5});

    // Bets come back from the cloud save: anything but a finite amount of zero
    // or more is repaired to 0, with the change announced.
    for (const char* stored : {"abc", "", "NaN", "Infinity", "-25"}) {
        // Written straight to the store, past the setter, so the single announcement expected
        // below comes from the read. With "-25" stored, PlayBet returns 0, writes "0" back and
        // raises 0 once.
        store.SetString("PLAY_BET", stored);
        announced.clear();
        EXPECT_EQ(bets.PlayBet(), 0) << stored;
        EXPECT_EQ(store.GetString("PLAY_BET"), "0") << stored;
        EXPECT_EQ(announced, std::vector<double>{0}) << stored;
    }
    // An absent key is simply 0, written nowhere.
    store.DeleteKey("PLAY_BET");
    // Drops the last repair's announcement, so that an empty list proves this read raised nothing.
    announced.clear();
    EXPECT_EQ(bets.PlayBet(), 0);
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(store.HasKey("PLAY_BET"));
}

TEST_F(BetHandlerTest, EachTableCountsOnlyItsOwnSideBet) {
    bets.SetPlayBet(10);
    bets.SetFortuneBonusBet(5);
    bets.SetAceHighBonusBet(7);
    // Exactly the regular table's cost, 10 + 5, so a balance equal to the cost must still allow
    // the deal. Face up the cost is 10 + 7 = 17 and the same balance falls short.
    globals.SetMoney(15);

    globals.SetSelectedTable(rules::PaiGowPlayMode::Regular);
    EXPECT_EQ(bets.FortuneBonusBet(), 5);
    EXPECT_EQ(bets.AceHighBonusBet(), 0);
    EXPECT_EQ(bets.CurrentDealCosts(), 15);
    EXPECT_TRUE(bets.CanDeal());

    globals.SetSelectedTable(rules::PaiGowPlayMode::FaceUp);
    EXPECT_EQ(bets.FortuneBonusBet(), 0);
    EXPECT_EQ(bets.AceHighBonusBet(), 7);
    EXPECT_EQ(bets.CurrentDealCosts(), 17);
    EXPECT_FALSE(bets.CanDeal());
    // The hidden bet is kept for when its table is chosen again.
    EXPECT_EQ(store.GetString("FORTUNE_BONUS_BET"), "5");

    // OnDeal charges the wager without asking CanDeal, so the balance goes to -2. A caller has to
    // check first.
    bets.OnDeal();
    EXPECT_DOUBLE_EQ(globals.Money(), 15 - 17);
}

TEST_F(BetHandlerTest, RoundsSettleAndChangeTheBalance) {
    struct Case {
        const char* what;
        rules::PaiGowPlayMode table;
        // 0 is the dealer's seat, 1 the player's. It decides who wins a copied hand at the regular
        // table; the face-up case with 1 shows that it has no say there.
        int bankerChip;
        double play;
        double sideBet;
        const char* player;
        const char* dealer;
        rules::WinLoseType outcome;
        // Returns include the stake, while balanceChange is net of the whole wager. On the lost
        // round with three sixes, the 5 on the bonus returns 5 + 15 = 20, the play bet returns 0
        // and the wager was 15, so the balance rises by 5.
        double playReturn;
        double fortuneBonusReturn;
        double balanceChange;
    };
    const auto regular = rules::PaiGowPlayMode::Regular;
    const auto faceUp = rules::PaiGowPlayMode::FaceUp;
    const Case cases[] = {
        {"regular win pays 95 %", regular, 0, 10, 0, "Qh Qd / Kh Kd 9s 7c 2h",
         "Ah Kc / Qs Qc 9d 7d 2c", rules::WinLoseType::PlayerWin, 19.5, 0, 9.5},
        {"face-up win pays even money", faceUp, 0, 10, 5, "Qh Qd / Kh Kd 9s 7c 2h",
         "Ah Kc / Qs Qc 9d 7d 2c", rules::WinLoseType::PlayerWin, 20, 0, 10 - 5},
        // Three sixes among the seven cards pay the Fortune Bonus 3 to 1 even
        // though the dealer wins both hands.
        {"the Fortune Bonus pays on a lost round", regular, 0, 10, 5, "Ah Kc / 6s 6h 6d 8c 2h",
         "As Ad / Ks Kd Kh 9d 7d", rules::WinLoseType::DealerWin, 0, 20, 5},
        {"a push returns the play bet", regular, 0, 10, 5, "Qh Qd / Kh Kd 9s 7c 2h",
         "As Kc / Ac Ad 9d 7d 2c", rules::WinLoseType::Push, 10, 0, -5},
        {"face-up loss", faceUp, 0, 10, 5, "Ah Kc / Qs Qc 9d 7d 2c", "Qh Qd / Kh Kd 9s 7c 2h",
         rules::WinLoseType::DealerWin, 0, 0, -15},
        // Copied low hands: the dealer takes the copy face up; the banker chip
        // at the player's seat hands it to the player at the regular table.
        {"face-up copy goes to the dealer", faceUp, 1, 10, 0, "Kh Qd / Ah Ad 9s 7c 2h",
         "Ks Qc / Kc Kd 9d 7d 2c", rules::WinLoseType::Push, 10, 0, 0},
        {"banker chip at the player wins the copy", regular, 1, 10, 0, "Kh Qd / Ah Ad 9s 7c 2h",
         "Ks Qc / Kc Kd 9d 7d 2c", rules::WinLoseType::PlayerWin, 19.5, 0, 9.5},
        {"banker chip at the player, high hand lost", regular, 1, 10, 0, "Kh Qd / Kc Kd 9d 7d 2c",
         "Ks Qc / Ah Ad 9s 7c 2h", rules::WinLoseType::Push, 10, 0, 0},
        {"banker chip at the dealer takes the copy", regular, 0, 10, 0, "Kh Qd / Kc Kd 9d 7d 2c",
         "Ks Qc / Ah Ad 9s 7c 2h", rules::WinLoseType::DealerWin, 0, 0, -10},
        {"kings full beat twos full", regular, 0, 10, 0, "Ah Ac / Kh Kd Ks Qh Qd",
         "Jh Jd / 2h 2d 2s 4c 4s", rules::WinLoseType::PlayerWin, 19.5, 0, 9.5},
        {"a joker straight with a gap loses to a higher one", regular, 0, 10, 0,
         "Qs Jc / X 9h 8d 7s 5c", "Ah Kd / Th 9d 8h 7c 6s", rules::WinLoseType::DealerWin, 0, 0,
         -10},
    };
    for (const Case& c : cases) {
        // Balance, bets and banker chip are set anew for each case, so the order of the cases
        // doesn't matter.
        AtTable(c.table, 1000, c.play, c.sideBet);
        globals.SetLastBankerChipPosition(c.bankerChip);
        const rules::WinLoseData result = PlayRound(c.player, c.dealer);
        EXPECT_EQ(result.type, c.outcome) << c.what;
        EXPECT_DOUBLE_EQ(result.play, c.playReturn) << c.what;
        EXPECT_DOUBLE_EQ(result.fortuneBonus, c.fortuneBonusReturn) << c.what;
        EXPECT_EQ(result.aceHighBonus, 0) << c.what;
        EXPECT_DOUBLE_EQ(result.total, c.playReturn + c.fortuneBonusReturn) << c.what;
        // The wager counts the side bet even where it returns nothing: the pushed round with 10
        // and 5 wagers 15 and gets back 10.
        EXPECT_DOUBLE_EQ(result.totalWager, c.play + c.sideBet) << c.what;
        EXPECT_DOUBLE_EQ(globals.Money() - 1000, c.balanceChange) << c.what;
        EXPECT_EQ(result.aceHighBonusType, AceHighBonusType::None) << c.what;
    }
}

TEST_F(BetHandlerTest, AShowdownRecordsTheHandsAndAnnouncesLabelsThenResultThenTheEnd) {
    AtTable(rules::PaiGowPlayMode::Regular, 1000, 10, 5);
    // Below the 15 about to be wagered but above the play bet of 10, so the record only moves to
    // 15 if the side bet is counted too.
    globals.SetHighestBetPlayed(12);
    std::vector<std::string> order;
    shared.OnWinLoseLabels.Subscribe(
        [&](const rules::WinLoseLabelData&) { order.push_back("labels"); });
    shared.OnWinLose.Subscribe([&](const rules::WinLoseData&) { order.push_back("result"); });
    shared.OnRoundFinished.Subscribe([&] { order.push_back("finished"); });
    // Must stay silent in an ordinary showdown; the exact comparison of order below would show the
    // extra entry.
    shared.OnWinLoseForcedPush.Subscribe([&] { order.push_back("forced push"); });

    const rules::WinLoseData result = PlayRound("Kh Qd / Ah Ad 9s 7c 2h", "Ks Qc / Kc Kd 9d 7d 2c");

    EXPECT_EQ(order, (std::vector<std::string>{"labels", "result", "finished"}));
    ASSERT_EQ(labels.size(), 1u);
    // Banker chip at the dealer: the copied low hand is the dealer's, the round a push.
    EXPECT_EQ(labels[0],
              rules::WinLoseLabelData(rules::WinLoseType::Push, rules::WinLoseType::DealerCopyWin,
                                      rules::WinLoseType::PlayerWin));
    EXPECT_EQ(result.lowHandCombiType, Type::KingHigh);
    EXPECT_EQ(result.highHandCombiType, Type::Pair);
    EXPECT_EQ(result.fortuneBonusType, dealer.player.fortuneBonusType);
    // Play and Fortune Bonus together are the highest bet so far.
    EXPECT_DOUBLE_EQ(globals.HighestBetPlayed(), 15);
    EXPECT_FALSE(x2Button.firstRound);
    const std::vector<std::string> names = AnalyticsNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "hands_played"), 1);

    // A smaller round leaves the highest bet alone.
    bets.SetPlayBet(1);
    // The bonus bet of 5 is still stored, so this round wagers 6.
    PlayRound("Kh Qd / Ah Ad 9s 7c 2h", "Ks Qc / Kc Kd 9d 7d 2c");
    EXPECT_DOUBLE_EQ(globals.HighestBetPlayed(), 15);
}

TEST_F(BetHandlerTest, AFoulLosesEverythingIncludingAWinningFortuneBonus) {
    AtTable(rules::PaiGowPlayMode::Regular, 1000, 10, 5);
    // Five hearts pay the Fortune Bonus 4 to 1, but ace-high over jack-high is a foul.
    const rules::WinLoseData result = PlayRound("As Qh / Jh 8h 5h 3c 2h", "3h 2d / 9s 7h 6c 5d 4s");
    // Guards the test itself: the hearts Q, J, 8, 5 and 2 lie across both hands and must really
    // make the paying bonus. Without the foul the 5 would return 25, so the zero below is the
    // foul's doing.
    ASSERT_EQ(dealer.player.fortuneBonusMultiplier, 4);

    // The two hands are still reported as they were set, but the bonus type is None although the
    // seven cards make one.
    EXPECT_EQ(result, rules::WinLoseData(0, 0, 0, 15, rules::WinLoseType::PlayerFoul, Type::AceHigh,
                                         Type::JackHigh, Type::None, AceHighBonusType::None));
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0], rules::WinLoseLabelData(rules::WinLoseType::PlayerFoul,
                                                 rules::WinLoseType::PlayerFoul,
                                                 rules::WinLoseType::PlayerFoul));
    EXPECT_DOUBLE_EQ(globals.Money(), 1000 - 15);
}

TEST_F(BetHandlerTest, TheForcedPushPaysOnlyTheAceHighBonus) {
    struct Case {
        const char* what;
        const char* playerSeven;  // split at random; the house way resets it
        const char* dealerSet;
        AceHighBonusType aceHighCase;
        double aceHighReturn;
    };
    // The returns include the stake of 5: 80 is 15 to 1, 30 is 5 to 1 and 205 is 40 to 1. In the
    // last case the ace starts in the low hand, and only the house way brings it to the high hand,
    // so judging the split as set would miss the shared ace-high.
    const Case cases[] = {
        {"dealer ace-high with the joker", "Kh Kd / Qs Jh 9c 7d 3s", "Ks 8c / X Td 6h 4s 2h",
         AceHighBonusType::DealerJoker, 80},
        {"dealer ace-high without the joker", "Kh Kd / Qs Jh 9c 7d 3s", "Ks 8c / Ac Td 6h 4s 2h",
         AceHighBonusType::DealerNoJoker, 30},
        {"both ace-high after the house way", "Ah Kd / Qs Jh 9c 7d 3s", "Ks 8c / Ac Td 6h 4s 2h",
         AceHighBonusType::PlayerAndDealer, 5 * 41},
    };
    for (const Case& c : cases) {
        AtTable(rules::PaiGowPlayMode::FaceUp, 1000, 10, 5);
        // Starting from 0, any write of the round's wager to the record would show.
        globals.SetHighestBetPlayed(0);
        analytics->Clear();
        labels.clear();
        dealer.player.Set(c.playerSeven);
        dealer.dealer.Set(c.dealerSet);
        int forcedPushes = 0;
        auto handle = shared.OnWinLoseForcedPush.Subscribe([&] { ++forcedPushes; });
        bets.OnDeal();
        bets.HandleForcePush();
        // The listener captures a counter local to this pass of the loop, so it must be gone
        // before the counter is.
        shared.OnWinLoseForcedPush.Unsubscribe(handle);

        EXPECT_EQ(dealer.player.houseWayCalls, 1) << c.what;
        // Only the play bet and the ace-high bonus come back, and the hand types stay None because
        // no hands are compared. For the first case the balance runs 1000 - 15 + 10 + 80 = 1075.
        EXPECT_EQ(results.back(),
                  rules::WinLoseData(10, 0, c.aceHighReturn, 15, rules::WinLoseType::Push,
                                     Type::None, Type::None, Type::None, c.aceHighCase))
            << c.what;
        EXPECT_DOUBLE_EQ(globals.Money(), 1000 - 15 + 10 + c.aceHighReturn) << c.what;
        EXPECT_EQ(forcedPushes, 1) << c.what;
        EXPECT_TRUE(labels.empty()) << c.what;
        EXPECT_EQ(globals.HighestBetPlayed(), 0) << c.what;
        for (const std::string& name : AnalyticsNames()) EXPECT_NE(name, "hands_played") << c.what;
        // The fake outlives the loop, so the count has to start again for the next case.
        dealer.player.houseWayCalls = 0;
    }
    EXPECT_FALSE(x2Button.firstRound);
}

TEST_F(BetHandlerTest, ChipsGoToTheActiveSpotAndASecondPressTakesTheTopOneBack) {
    globals.SetSelectedTable(rules::PaiGowPlayMode::Regular);
    EXPECT_EQ(bets.ActiveBetType(), BetHolder::Type::Play);
    bets.OnChipPressed(25);
    bets.OnChipPressed(5);
    EXPECT_EQ(bets.PlayBet(), 30);

    // Pressing another spot only selects it.
    bets.OnBetHolderPressed(BetHolder::Type::FortuneBonus);
    EXPECT_EQ(bets.ActiveBetType(), BetHolder::Type::FortuneBonus);
    EXPECT_TRUE(chips.calls.empty());
    bets.OnChipPressed(5);
    EXPECT_EQ(bets.FortuneBonusBet(), 5);
    EXPECT_EQ(bets.PlayBet(), 30);

    // Pressed again, it gives back its top chip.
    chips.stack = {5};
    // The spot is already the active one, so this press takes back instead of selecting: 5 - 5
    // leaves 0.
    bets.OnBetHolderPressed(BetHolder::Type::FortuneBonus);
    EXPECT_EQ(bets.FortuneBonusBet(), 0);
    // With nothing bet there is nothing to take back.
    bets.OnBetHolderPressed(BetHolder::Type::FortuneBonus);
    // Still the one call from before: with a bet of 0 the handler doesn't even ask for a chip.
    EXPECT_EQ(chips.calls.size(), 1u);

    // A stored bet with no chips on the spot stays as it is.
    bets.OnBetHolderPressed(BetHolder::Type::Play);
    // The press before only made Play active again. This one asks for a chip, gets 0 from the
    // emptied stack and leaves the 30 alone.
    bets.OnBetHolderPressed(BetHolder::Type::Play);
    EXPECT_EQ(bets.PlayBet(), 30);
    // A stack worth more than the bet cannot make it negative.
    chips.stack = {100};
    // 30 - 100 is held at 0.
    bets.OnBetHolderPressed(BetHolder::Type::Play);
    EXPECT_EQ(bets.PlayBet(), 0);
}

TEST_F(BetHandlerTest, ListenersAnswerTheTableEventsUntilRemoved) {
    engine::Event<> forcePush;
    BetHandler::PlayedEvent played;
    engine::Event<> dealPressed;
    engine::Event<BetHolder::Type> spotPressed;
    engine::Event<double> chipPressed;
    // Filled by position, so the order must follow the fields of ListenerSources.
    const BetHandler::ListenerSources sources{&forcePush, &played, &dealPressed, &spotPressed,
                                              &chipPressed};
    AtTable(rules::PaiGowPlayMode::Regular, 100, 0, 0);
    bets.AddListeners(sources);
    bets.AddListeners(sources);  // enabled twice: still one settlement per round

    chipPressed.Raise(10);
    spotPressed.Raise(BetHolder::Type::FortuneBonus);
    chipPressed.Raise(1);
    dealPressed.Raise();
    // 10 on Play and 1 on the Fortune Bonus make a wager of 11. Had the second AddListeners
    // subscribed again, chips and deal would count twice and the balance would be lower.
    EXPECT_DOUBLE_EQ(globals.Money(), 89);

    dealer.player.Set("Qh Qd / Kh Kd 9s 7c 2h");
    dealer.dealer.Set("Ah Kc / Qs Qc 9d 7d 2c");
    played.Raise(*dealer.player.data, *dealer.dealer.data);
    ASSERT_EQ(results.size(), 1u);
    // The play bet of 10 returns 19.5 and the bonus bet of 1 is lost.
    EXPECT_DOUBLE_EQ(globals.Money(), 89 + 19.5);

    bets.RemoveListeners();
    // Would take another 11 if the handler still listened; the force push after it would add a
    // second result.
    dealPressed.Raise();
    forcePush.Raise();
    EXPECT_EQ(results.size(), 1u);
    EXPECT_DOUBLE_EQ(globals.Money(), 89 + 19.5);
}

// Without explicit sources the handler subscribes to the shared events of the chip module, the bet
// spots, the deal button and the dealer, so the test raises each of those in turn.
TEST_F(BetHandlerTest, ThePlainFormListensToTheTablesOwnEvents) {
    AtTable(rules::PaiGowPlayMode::FaceUp, 100, 0, 0);
    bets.AddListeners();
    context.Shared<ChipGameModule>().OnChipPressed.Raise(10);
    context.Shared<BetHolder>().OnBetHolderPressed.Raise(BetHolder::Type::AceHighBonus);
    context.Shared<ChipGameModule>().OnChipPressed.Raise(5);
    context.Shared<DealButton>().OnPressed.Raise();
    EXPECT_DOUBLE_EQ(globals.Money(), 85);

    dealer.player.Set("Kh Kd / Qs Jh 9c 7d 3s");
    dealer.dealer.Set("Ks 8c / X Td 6h 4s 2h");
    context.Shared<Dealer>().OnForcePush.Raise();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].aceHighBonusType, AceHighBonusType::DealerJoker);
    // 15 was wagered; the play bet of 10 comes back and the 5 on the ace-high bonus returns 80,
    // which makes 175.
    EXPECT_DOUBLE_EQ(globals.Money(), 85 + 10 + 80);

    dealer.player.Set("Qh Qd / Kh Kd 9s 7c 2h");
    dealer.dealer.Set("Ah Kc / Qs Qc 9d 7d 2c");
    // No deal comes before this showdown, so nothing is charged, yet the stored play bet of 10 is
    // settled and returns 20 at even money. That is the 20 in the final sum of 195.
    context.Shared<Dealer>().OnPlayerPlayed.Raise(*dealer.player.data, *dealer.dealer.data);
    EXPECT_EQ(results.size(), 2u);

    bets.RemoveListeners();
    context.Shared<DealButton>().OnPressed.Raise();
    EXPECT_DOUBLE_EQ(globals.Money(), 85 + 10 + 80 + 20);
}

}  // namespace
}  // namespace paigow::table
