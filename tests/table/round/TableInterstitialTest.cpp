/*
 * Settles rounds at a table that has the advertisement manager and the house ad network installed,
 * and checks when the ad popup appears and what happens to the music. The fixture puts the
 * services and the player's state in place, opens the table, then steps the driver so that an ad
 * is ready. No cards are dealt: Settle hands finished results straight to the dealer, whose
 * HandsSinceLastAd the tests read along with the popup's visibility and the music volume.
 */
#include <gtest/gtest.h>

#include "economy/ads/AdManager.h"
#include "engine/Audio.h"
#include "platform/HouseAdNetwork.h"
#include "platform/HouseAdPopup.h"
#include "rules/WinLoseData.h"
#include "save/GlobalsAccessor.h"
#include "save/IKelNetwork.h"
#include "shell/AudioNames.h"
#include "table/TableScreen.h"
#include "table/round/Dealer.h"

namespace paigow::table {
namespace table_interstitial_test {

using platform::HouseAdPopup;
using test::TableScreen;

class Online final : public save::IKelNetwork {
public:
    bool InternetReachable() const override { return true; }
};

// The table with the advertisement manager on the house ad network, as the
// desktop game has them, for a player who has come back often and never
// bought, with the music on.
class TableInterstitialTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Context& context = table.Context();
        context.ProvideReference<save::IKelNetwork>(online);
        platform::HouseAdNetwork::Install(context, table.driver.Scenes());
        economy::AdConfiguration ids;
        ids.intersitialAd.desktopID = "house-interstitial";
        ids.unskippableVideoAd.desktopID = "house-video";
        economy::AdManager& ads = economy::AdManager::ProvideTo(context);
        ads.Init(ids);
        ads.InitAdNetworks();
        table.Globals().SetPlayedSessions(8);
        table.Globals().SetMusicOn(true);
        table.Open();
        // Starting from full volume makes both the drop to 0 and the return to 1 visible.
        table.driver.Audio().SetCategoryVolume(shell::AudioNames::MusicCategory, 1);
        // The first interstitial loads.
        table.driver.StepSeconds(1.2f);
    }

    void Settle(int rounds) {
        const rules::WinLoseData lost(0, 0, 0, 100, rules::WinLoseType::DealerWin, {}, {}, {}, {});
        for (int i = 0; i < rounds; ++i) table.TheDealer().GotWinLose(lost);
    }
    bool AdShown() { return table.driver.IsVisible(HouseAdPopup::NodeName); }
    float Music() { return table.driver.Audio().CategoryVolume(shell::AudioNames::MusicCategory); }

    TableScreen table;
    Online online;
};

TEST_F(TableInterstitialTest, TheTwentySixthSettlementShowsTheHouseAdAndItsCloseBringsTheMusic) {
    Settle(25);
    EXPECT_FALSE(AdShown());
    Settle(1);
    ASSERT_TRUE(AdShown());
    EXPECT_EQ(table.driver.Text(HouseAdPopup::MarkName), "ADVERTISEMENT");
    EXPECT_FLOAT_EQ(Music(), 0);
    // The ad is still open here, so the count goes back to 0 on showing and not on closing.
    EXPECT_EQ(table.Context().Shared<Dealer>().HandsSinceLastAd, 0);

    table.driver.StepSeconds(5.1f);
    table.driver.Tap(HouseAdPopup::CloseButtonName);
    EXPECT_FALSE(AdShown());
    EXPECT_FLOAT_EQ(Music(), 1);

    // The next one is loaded at once, and waits for 25 more rounds.
    table.driver.StepSeconds(1.2f);
    Settle(25);
    EXPECT_FALSE(AdShown());
    Settle(1);
    EXPECT_TRUE(AdShown());
}

TEST_F(TableInterstitialTest, ABuyerNeverSeesOne) {
    table.Globals().SetFirstPurchaseDone(true);
    // The purchase is recorded after the table opened and still counts. Sixty settlements would
    // bring a non-buyer past the due point twice, at 26 and at 52.
    Settle(60);
    EXPECT_FALSE(AdShown());
    EXPECT_FLOAT_EQ(Music(), 1);
}

}  // namespace table_interstitial_test
}  // namespace paigow::table
