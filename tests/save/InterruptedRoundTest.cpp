/*
 * Follows an interrupted round from record to stored text and back. The fixture gives each test
 * its own in-memory store and captured log, plus a count of OnCleared calls. One test takes a good
 * record through Write, Read and Clear; another hands spoiled texts straight to Parse and
 * ParseStake without touching the store; the last plants a spoiled text in the store and follows
 * it through Read, the error log and Clear. Throughout, a round that no longer parses still counts
 * as waiting until it is cleared.
 */
#include "save/InterruptedRound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/MemoryKeyValueStore.h"

namespace paigow::save {
namespace {

// The spoiled texts are made by editing this record's text, so changing a value here can break
// their search patterns. The cards include 0 and 52, the lowest and highest used, and the bets mix
// a fraction, a zero and a number long enough for exponent form.
InterruptedRoundRecord SampleRound() {
    InterruptedRoundRecord record;
    record.table = rules::PaiGowPlayMode::FaceUp;
    record.bankerChipPosition = 1;
    record.playBet = 1500.25;
    record.fortuneBonusBet = 0;
    record.aceHighBonusBet = 1e15;
    record.dealerCards = {52, 0, 13, 26, 39, 51, 7};
    record.playerCards = {1, 2, 3, 4, 5, 6, 8};
    return record;
}

struct InterruptedRoundFixture : ::testing::Test {
    // Members are built from top to bottom and destroyed in reverse, so the store and log, which
    // the context holds by pointer, must stay above it, and the round it hands out below.
    engine::MemoryKeyValueStore store;
    std::shared_ptr<engine::CapturingLogSink> sink = std::make_shared<engine::CapturingLogSink>();
    engine::Log log{sink};
    engine::Context context{{.log = &log, .store = &store}};
    InterruptedRound& round = context.Service<InterruptedRound>();
    int cleared = 0;

    InterruptedRoundFixture() {
        round.OnCleared.Subscribe([this] { ++cleared; });
    }
};

TEST_F(InterruptedRoundFixture, ARoundReadsBackExactlyAndWaitsUntilCleared) {
    EXPECT_FALSE(round.IsWaitingForCredit());
    EXPECT_FALSE(round.Read().Present());

    const InterruptedRoundRecord dealt = SampleRound();
    round.Write(dealt);
    EXPECT_TRUE(round.IsWaitingForCredit());
    const InterruptedRound::Reading reading = round.Read();
    ASSERT_TRUE(reading.record.has_value());
    EXPECT_EQ(*reading.record, dealt);
    // Doubles near 1e15 lie 0.125 apart, so the quarter in 1500.25 survives the sum.
    EXPECT_DOUBLE_EQ(reading.record->Stake(), 1500.25 + 1e15);
    EXPECT_TRUE(sink->Lines().empty());

    round.Clear();
    EXPECT_FALSE(round.IsWaitingForCredit());
    EXPECT_EQ(cleared, 1);
    // Only a damaged text is set aside; a good round leaves nothing under this key.
    EXPECT_FALSE(store.HasKey(InterruptedRound::DamagedKey));
    round.Clear();
    EXPECT_EQ(cleared, 1) << "nothing was waiting the second time";
}

// A stored text changed in any way that could settle a round wrongly is not
// a round. Where its three bets still read, the stake they took is known.
TEST_F(InterruptedRoundFixture, ADamagedRecordIsNotARoundButItsStakeIsKept) {
    const std::string good = InterruptedRound::Format(SampleRound());
    // Changes the first match only. If the pattern is not in the text, find gives npos and replace
    // throws, so a stale pattern cannot pass by testing the unspoiled text.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string what;
        std::string text;
        std::optional<double> stake;
    };
    const double stake = SampleRound().Stake();
    // The first eight cases spoil cards, table, version or length but leave the three bets
    // readable, so 1500.25 + 0 + 1e15 is still expected. In the last six a bet is invalid, absent
    // or given twice, or there are no fields to read, and no stake may be reported.
    const std::vector<Case> cases{
        {"a card twice", replaced("player=1,", "player=52,"), stake},
        {"a card outside the deck", replaced("player=1,", "player=53,"), stake},
        {"six cards", replaced(",8", ""), stake},
        {"a card that is no number", replaced("player=1,", "player=A,"), stake},
        {"an unknown table", replaced("table=1", "table=2"), stake},
        {"a later format", replaced("v=1", "v=2"), stake},
        {"a field more", good + ";extra=1", stake},
        {"cut off", good.substr(0, good.size() - 5), stake},
        {"a negative bet", replaced("play=1500.25", "play=-5"), std::nullopt},
        {"a bet that is not finite", replaced("play=1500.25", "play=NaN"), std::nullopt},
        {"a bet missing", replaced("fortune=0;", ""), std::nullopt},
        {"a bet twice", good + ";play=1", std::nullopt},
        {"the empty text", "", std::nullopt},
        {"noise", "\x01\xff;;==", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(InterruptedRound::Parse(c.text).has_value());
        EXPECT_EQ(InterruptedRound::ParseStake(c.text), c.stake);
    }
}

TEST_F(InterruptedRoundFixture, ADamagedRecordIsLoggedAndKeptAsideWhenCleared) {
    // The dealer's cards do not read and the player's are absent, but the bets do: 100 + 5 + 0
    // gives the stake of 105 expected below.
    const std::string damaged = "v=1;table=0;play=100;fortune=5;acehigh=0;dealer=x";
    store.SetString(InterruptedRound::Key, damaged);
    EXPECT_TRUE(round.IsWaitingForCredit()) << "a damaged round still took a stake";

    const InterruptedRound::Reading reading = round.Read();
    EXPECT_TRUE(reading.Present());
    EXPECT_FALSE(reading.record.has_value());
    EXPECT_EQ(reading.stake, 105);
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, damaged));

    round.Clear();
    EXPECT_FALSE(round.IsWaitingForCredit());
    // Clear keeps the raw text unchanged under the second key, and still announces the clearing
    // once.
    EXPECT_EQ(store.GetString(InterruptedRound::DamagedKey), damaged);
    EXPECT_EQ(cleared, 1);

    // A value of another kind under the key is damaged too, not a crash.
    store.SetInt(InterruptedRound::Key, 7);
    EXPECT_TRUE(round.Read().Present());
    EXPECT_FALSE(round.Read().record.has_value());
}

}  // namespace
}  // namespace paigow::save
