/*
 * Checks that a gift from the operators is paid at most once, whatever happens to the request that
 * takes it from the server. A gift has to be removed from the server before it is shown, and it is
 * credited only when the player claims it. The tests place gifts on a LiveOpsDevice, make its
 * transport fail, hold or lose the removal, and bring on further rounds with focus changes. They
 * then compare the number of removals with the credits recorded; the last tests cover which gift
 * texts count as an amount.
 */
#include "economy/liveops/CoinGiftPopup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy/freebonus/GotCoinsPopup.h"
#include "economy/liveops/GrabEventHandler.h"
#include "economy/liveops/LiveOpsDevice.h"
#include "economy/liveops/PendingLiveOpsGift.h"
#include "engine/AppLifecycleEvents.h"
#include "save/ChipsEarnedType.h"

namespace paigow::economy {
namespace coin_gift_test {

using liveops_test::LiveOpsDevice;
using liveops_test::LiveOpsTransport;
using Removal = LiveOpsTransport::Removal;

constexpr const char* GiftKey = "GrabEvent_FreeCoins";
// The device records credit types as plain integers, so the enum value is converted once here for
// the comparisons.
constexpr int FreeLiveOps = static_cast<int>(save::ChipsEarnedType::FreeLiveOps);

// A logged-in player in the lobby, with a gift from the operators waiting.
class CoinGiftTest : public testing::Test {
protected:
    CoinGiftTest() { device.LogIn(); }

    // Adds up the operator gifts only, so chips credited for other reasons do not disturb the
    // result.
    double GiftCredits() const {
        double total = 0;
        for (const auto& [amount, type] : device.credits) total += type == FreeLiveOps ? amount : 0;
        return total;
    }
    // Used beside the total, which alone would not tell one credit from several smaller ones.
    int GiftCreditCount() const {
        int count = 0;
        for (const auto& credit : device.credits) count += credit.second == FreeLiveOps ? 1 : 0;
        return count;
    }
    bool GiftShown() { return device.Visible(CoinGiftPopup::NodeName); }
    // The three frames after the tap give the claim time to take effect before a test reads the
    // credits.
    void Claim() {
        device.driver.Tap(CoinGiftPopup::ClaimButtonName);
        device.driver.Step(3);
    }

    LiveOpsDevice device;
};

TEST_F(CoinGiftTest, AnOperatorGiftIsShownOnceAndCreditedOnce) {
    device.Gift("2500000");
    const double before = device.Money();
    device.OpenLobby();

    ASSERT_TRUE(GiftShown());
    EXPECT_EQ(device.driver.Get(CoinGiftPopup::CoinsTextName).PlainText(), "2,500,000");
    // Taken from the server before it was shown.
    EXPECT_FALSE(device.ServerValue(GiftKey));
    // Showing the gift pays nothing; the balance changes only with the claim below.
    EXPECT_EQ(device.Money(), before);

    Claim();
    EXPECT_FALSE(GiftShown());
    EXPECT_EQ(device.Money(), before + 2'500'000);
    EXPECT_EQ(GiftCreditCount(), 1);
    EXPECT_EQ(GiftCredits(), 2'500'000);
    EXPECT_TRUE(device.Visible(GotCoinsPopup::DialogName));
    // Each focus change is an occasion to look for a gift again. The counts after the loop show
    // that neither a second removal nor a second credit came of it.
    for (int i = 0; i < 5; ++i) device.FocusChange();
    EXPECT_FALSE(GiftShown());
    EXPECT_EQ(GiftCreditCount(), 1);
    EXPECT_EQ(device.transport->giftRemovals, 1);
}

// A gift that could not be removed is still on the server and could be read again, so it must be
// neither shown nor paid.
TEST_F(CoinGiftTest, ARemovalThatFailsPaysNothingOverManyFocusChanges) {
    device.Gift("5000");
    device.transport->giftRemoval = Removal::Fail;
    device.OpenLobby();
    for (int i = 0; i < 8; ++i) device.FocusChange();

    EXPECT_FALSE(GiftShown());
    EXPECT_EQ(GiftCreditCount(), 0);
    EXPECT_EQ(device.ServerValue(GiftKey), "5000");
    // The removal is tried again on later rounds and not given up after the first failure: 17
    // attempts over one opening of the lobby and eight focus changes.
    EXPECT_EQ(device.transport->giftRemovals, 17);
    EXPECT_TRUE(device.driver.LogContains(GrabEventHandler::FreeCoinsErrorLog));

    // Once a removal goes through, the gift shows, and is paid, once.
    device.transport->giftRemoval = Removal::Pass;
    device.FocusChange();
    ASSERT_TRUE(GiftShown());
    Claim();
    for (int i = 0; i < 3; ++i) device.FocusChange();
    EXPECT_EQ(GiftCreditCount(), 1);
    EXPECT_EQ(GiftCredits(), 5000);
}

// The server has dropped the gift, but the game never hears of it. Without a confirmed removal
// nothing is paid: the rule accepts a gift that goes unpaid rather than one paid twice.
TEST_F(CoinGiftTest, ARemovalWhoseAnswerIsLostIsNeverPaidTwice) {
    device.Gift("5000");
    device.transport->giftRemoval = Removal::LoseAnswer;
    device.OpenLobby();
    for (int i = 0; i < 4; ++i) device.FocusChange();

    EXPECT_FALSE(GiftShown());
    EXPECT_EQ(GiftCreditCount(), 0);
    // Gone from the server with the first removal; never read again.
    EXPECT_FALSE(device.ServerValue(GiftKey));
    EXPECT_EQ(device.transport->giftRemovals, 1);
}

TEST_F(CoinGiftTest, NoRoundAsksWhileARemovalIsOnItsWay) {
    device.Gift("5000");
    device.transport->giftRemoval = Removal::Hold;
    // Loads the scene directly and waits only until the removal has been requested, since its
    // answer is held back.
    device.driver.LoadScene(LiveOpsDevice::LobbyScene);
    device.driver.StepUntilAnswered([this] { return device.transport->giftRemovals == 1; });
    auto& events = device.Context().Service<engine::AppLifecycleEvents>();
    for (int i = 0; i < 6; ++i) {
        // The argument alternates, starting with false: three losses of focus and three returns, a
        // second of frames apart, all while the removal is still open.
        events.RaiseFocus(i % 2 == 1);
        device.driver.StepSeconds(1);
    }
    EXPECT_EQ(device.transport->giftRemovals, 1);
    EXPECT_FALSE(GiftShown());

    // The held answer arrives now, and the gift is shown and paid as if there had been no delay.
    device.transport->ReleaseHeld();
    device.driver.StepUntilAnswered([this] { return GiftShown(); });
    ASSERT_TRUE(GiftShown());
    Claim();
    device.FocusChange();
    EXPECT_EQ(GiftCredits(), 5000);
    EXPECT_EQ(GiftCreditCount(), 1);
}

// Only one gift is taken at a time: while the first is on show, the second stays on the server,
// where its value can still be read.
TEST_F(CoinGiftTest, AGiftArrivingWhileOneIsOnShowWaitsOnTheServer) {
    device.Gift("1000");
    device.OpenLobby();
    ASSERT_TRUE(GiftShown());
    device.Gift("2000");
    device.FocusChange();
    // The dialog still offers the first gift, and the second is not lost.
    EXPECT_EQ(device.driver.Get(CoinGiftPopup::CoinsTextName).PlainText(), "1,000");
    EXPECT_EQ(device.ServerValue(GiftKey), "2000");

    Claim();
    // Dismisses the confirmation of the first gift before the next focus change brings up the
    // second.
    device.driver.Tap(GotCoinsPopup::CollectButtonName);
    device.FocusChange();
    ASSERT_TRUE(GiftShown());
    EXPECT_EQ(device.driver.Get(CoinGiftPopup::CoinsTextName).PlainText(), "2,000");
    Claim();
    EXPECT_EQ(GiftCredits(), 3000);
    EXPECT_EQ(GiftCreditCount(), 2);
}

TEST_F(CoinGiftTest, AGiftTakenBeforeTheLobbyWentIsShownInTheNextOne) {
    device.Gift("4000");
    device.OpenLobby();
    ASSERT_TRUE(GiftShown());
    // Leaving the lobby neither pays nor drops the gift. The server no longer has it by then, so
    // the next lobby can show it only because the game kept the amount.
    device.LeaveLobby();
    EXPECT_EQ(GiftCreditCount(), 0);

    device.OpenLobby();
    ASSERT_TRUE(GiftShown());
    EXPECT_EQ(device.driver.Get(CoinGiftPopup::CoinsTextName).PlainText(), "4,000");
    Claim();
    EXPECT_EQ(GiftCredits(), 4000);
}

TEST_F(CoinGiftTest, ClosingTheDialogDeclinesTheGift) {
    device.Gift("4000");
    device.OpenLobby();
    device.driver.Tap(CoinGiftPopup::CloseButtonName);
    device.driver.Step(3);
    EXPECT_FALSE(GiftShown());
    // Closing the dialog clears the kept amount, unlike leaving the lobby with the gift
    // unanswered. Neither a focus change nor a new lobby can bring it back.
    EXPECT_FALSE(PendingLiveOpsGift(device.Context()).Amount());
    device.FocusChange();
    device.LeaveLobby();
    device.OpenLobby();
    EXPECT_FALSE(GiftShown());
    EXPECT_EQ(GiftCreditCount(), 0);
}

// Adds a text parameter to the logged-in fixture, so every bad value runs on a fresh device.
class BadGiftValue : public CoinGiftTest, public testing::WithParamInterface<const char*> {};

TEST_P(BadGiftValue, CreditsNothingAndIsNotReadAgain) {
    device.transport->giftText = GetParam();
    device.Gift(LiveOpsTransport::GiftMarker);
    const double before = device.Money();
    device.OpenLobby();
    device.FocusChange();

    EXPECT_FALSE(GiftShown());
    EXPECT_EQ(device.Money(), before);
    EXPECT_EQ(GiftCreditCount(), 0);
    EXPECT_TRUE(device.driver.LogContains(GrabEventHandler::FreeCoinsRefusedLog));
    // A refused value is still taken from the server, once, so the focus change finds nothing left
    // to read.
    EXPECT_EQ(device.transport->giftRemovals, 1);
}

// Signs, fractions, exponents, words and leading spaces are refused as text. The last two are made
// of plain digits and fail by size alone: the first of them does not even fit into 64 bits.
INSTANTIATE_TEST_SUITE_P(NotAWholeNumberFromOneToTheCap, BadGiftValue,
                         testing::Values("12.5", "-5", "0", "+5", "five", "NaN", "1e6", " 5",
                                         "99999999999999999999", "10000000001"));

// Calls the parser directly with a cap of its own for each case, without a device or a server.
TEST(GiftValueTest, IsAWholeNumberOfPlainDigitsFromOneToTheCap) {
    struct Case {
        const char* text;
        std::int64_t cap;
        std::optional<std::int64_t> chips;
    };
    // 1000 passes a cap of 1000 and 1001 does not, so the cap itself is allowed.
    // 9223372036854775808 is INT64_MAX + 1: it does not fit the result type, so it has to be
    // refused as an overflow and must not wrap round to a value under the cap.
    const std::vector<Case> cases = {
        {"1", 1000, 1},
        {"1000", 1000, 1000},
        {"2500000", 10'000'000, 2'500'000},
        {"1001", 1000, std::nullopt},
        {"0", 1000, std::nullopt},
        {"", 1000, std::nullopt},
        {"1,000", 1000, std::nullopt},
        {"0x10", 1000, std::nullopt},
        {"9223372036854775808", INT64_MAX, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PendingLiveOpsGift::ParseGiftValue(c.text, c.cap), c.chips);
    }
}

}  // namespace coin_gift_test
}  // namespace paigow::economy
