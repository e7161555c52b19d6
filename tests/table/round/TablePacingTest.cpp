/*
 * Checks what the dealer does when a round is settled: counting hands towards the next
 * interstitial, muting the music while one is open, crediting the total and announcing a bet the
 * balance no longer covers. The pacing tests steer ads and connectivity through the public fields
 * of two fakes and call GotWinLose directly, so no round has to be dealt. The credit test needs
 * neither fake and builds its own table with a small balance.
 */
#include <gtest/gtest.h>

#include <memory>

#include "economy/IAdManager.h"
#include "engine/Audio.h"
#include "rules/WinLoseData.h"
#include "save/GlobalsAccessor.h"
#include "save/IKelNetwork.h"
#include "shell/AudioNames.h"
#include "table/TableScreen.h"
#include "table/round/BetHandler.h"
#include "table/round/Dealer.h"

namespace paigow::table {
namespace {

using test::TableScreen;

// Showing only counts the call. The ad stays open as far as the table knows until a test raises
// closed itself, which lets the time in between be examined.
class FakeAds final : public economy::IAdManager {
public:
    bool IsInterstitialAdReady() override { return ready; }
    void ShowInterstitialAd() override { ++shown; }
    engine::Event<>& OnInterstitialAdClosedEvent() override { return closed; }

    bool ready = true;
    int shown = 0;
    engine::Event<> closed;
};

class FakeNetwork final : public save::IKelNetwork {
public:
    bool InternetReachable() const override { return online; }
    bool online = true;
};

// A table whose rounds are settled one after another, with an interstitial
// ready, online, for a player who has come back often and never bought.
class PacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.Context().ProvideReference<economy::IAdManager>(ads);
        table.Context().ProvideReference<save::IKelNetwork>(network);
        table.Globals().SetPlayedSessions(8);
        table.Open();
    }

    // The result is a loss that credits nothing, so it can be repeated without changing the
    // balance.
    void Settle(int rounds) {
        const rules::WinLoseData lost(0, 0, 0, 100, rules::WinLoseType::DealerWin, {}, {}, {}, {});
        for (int i = 0; i < rounds; ++i) table.TheDealer().GotWinLose(lost);
    }

    int HandsSinceLastAd() { return table.Context().Shared<Dealer>().HandsSinceLastAd; }
    float Music() { return table.driver.Audio().CategoryVolume(shell::AudioNames::MusicCategory); }

    TableScreen table;
    FakeAds ads;
    FakeNetwork network;
};

TEST_F(PacingTest, TheTwentySixthSettlementIsTheFirstThatShowsOne) {
    Settle(25);
    EXPECT_EQ(ads.shown, 0);
    Settle(1);
    EXPECT_EQ(ads.shown, 1);
    EXPECT_EQ(HandsSinceLastAd(), 0);

    // None ready when it is due: every later settlement tries again.
    ads.ready = false;
    // The count restarted from 0, so settlements 26 and 27 both find an ad due but none ready. The
    // count runs on to 27 instead of being reset, and the next settlement shows the ad at once.
    Settle(27);
    EXPECT_EQ(ads.shown, 1);
    EXPECT_EQ(HandsSinceLastAd(), 27);
    ads.ready = true;
    Settle(1);
    EXPECT_EQ(ads.shown, 2);
}

TEST_F(PacingTest, NoInterstitialOfflineForNewPlayersOrForBuyers) {
    struct Case {
        const char* what;
        bool online;
        int sessions;
        bool bought;
    };
    // Each case breaks one condition of the fixture and keeps the other two. Seven sessions
    // against the fixture's eight pins the limit from both sides.
    const Case cases[] = {
        {"offline", false, 8, false},
        {"seven sessions", true, 7, false},
        {"a buyer", true, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        network.online = c.online;
        table.Globals().SetPlayedSessions(c.sessions);
        table.Globals().SetFirstPurchaseDone(c.bought);
        // The dealer is shared by all cases, so the 40 hands left by the previous one must be
        // cleared or the check below would read 80.
        table.Context().Shared<Dealer>().HandsSinceLastAd = 0;
        Settle(40);
        EXPECT_EQ(ads.shown, 0);
        EXPECT_EQ(HandsSinceLastAd(), 40);
    }
}

TEST_F(PacingTest, AnInterstitialSilencesTheMusicUntilItCloses) {
    table.Globals().SetMusicOn(true);
    table.driver.Audio().SetCategoryVolume(shell::AudioNames::MusicCategory, 1);
    Settle(26);
    ASSERT_EQ(ads.shown, 1);
    EXPECT_FLOAT_EQ(Music(), 0);
    ads.closed.Raise();
    EXPECT_FLOAT_EQ(Music(), 1);
    // The listener goes with the close it waited for; left in place, listeners would pile up with
    // each ad shown.
    EXPECT_EQ(ads.closed.ListenerCount(), 0u);

    // With the music switched off the category is left alone.
    table.Globals().SetMusicOn(false);
    // A quarter is neither the muted 0 nor the restored 1, so an unwanted mute or restore would
    // show.
    table.driver.Audio().SetCategoryVolume(shell::AudioNames::MusicCategory, 0.25f);
    Settle(26);
    ASSERT_EQ(ads.shown, 2);
    EXPECT_FLOAT_EQ(Music(), 0.25f);
    ads.closed.Raise();
    EXPECT_FLOAT_EQ(Music(), 0.25f);
}

TEST(TableCredit, TheTotalIsCreditedAndAnUnaffordableNextDealIsAnnounced) {
    TableScreen table({.balance = 500});
    table.Open();
    // Setting the bet here takes no stake, so the win gives 500 + 195 = 695, which still covers
    // another 400.
    BetHandler(table.Context()).SetPlayBet(400);
    const rules::WinLoseData won(195, 0, 0, 100, rules::WinLoseType::PlayerWin, {}, {}, {}, {});
    table.TheDealer().GotWinLose(won);
    EXPECT_DOUBLE_EQ(table.Globals().Money(), 695);
    EXPECT_EQ(table.Count("OnCantDeal"), 0);

    // The loss credits nothing and leaves 695, less than the 800 now bet, so the settlement
    // announces it once.
    BetHandler(table.Context()).SetPlayBet(800);
    const rules::WinLoseData lost(0, 0, 0, 100, rules::WinLoseType::DealerWin, {}, {}, {}, {});
    table.TheDealer().GotWinLose(lost);
    EXPECT_DOUBLE_EQ(table.Globals().Money(), 695);
    EXPECT_EQ(table.Count("OnCantDeal"), 1);
}

}  // namespace
}  // namespace paigow::table
