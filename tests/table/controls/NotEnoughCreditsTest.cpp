/*
 * Drives a complete table screen without a display to see what a deal does when the bet is larger
 * than the balance. The fixture puts a recording analytics sink and a fake loading screen loader
 * into the context, opens the screen and places the chips. The tests press deal and then judge the
 * dialog by node visibility, sounds, logged events, money and loader calls. They leave the dialog
 * by its close button, the back key or the button for more chips.
 */
#include "economy/freebonus/NotEnoughCreditsPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "economy/AnalyticsSink.h"
#include "economy/FirebaseEventCreator.h"
#include "economy/FirebaseInitializer.h"
#include "economy/shop/ShopPopupNew.h"
#include "platform/RecordingAnalyticsSink.h"
#include "rules/PaiGowPlayMode.h"
#include "save/GlobalsAccessor.h"
#include "table/TableScreen.h"
#include "table/controls/ControlsTable.h"
#include "table/round/BetHandler.h"

namespace paigow::table {
namespace not_enough_credits_test {

using CreditsDialog = economy::NotEnoughCreditsPopup;

// The real table with three 5,000 chips on the play spot and 12,000 in the
// balance: the deal cannot be covered.
class ShortTable {
public:
    // Chips may be stacked past the balance; the shortage comes up only when deal is pressed, so
    // the constructor ends with no dialog on screen.
    explicit ShortTable(rules::PaiGowPlayMode mode) : screen({.table = mode, .balance = 12000}) {
        auto recording = std::make_unique<platform::RecordingAnalyticsSink>();
        // The raw pointer has to be taken before the move, because the unique_ptr is empty
        // afterwards.
        analytics = recording.get();
        Context().Provide<economy::AnalyticsSink>(std::move(recording));
        economy::FirebaseInitializer::StartService(Context());
        // Answered before the screen opens, so the dependency status is already Available when the
        // first deal is pressed.
        analytics->Answer(economy::AnalyticsSink::DependencyStatus::Available);
        // Handed over by reference so that the tests can read the call count from the same object
        // the screen calls.
        Context().ProvideReference<shell::ILoadingScreenLoader>(loader);
        screen.Open();
        for (int chip = 0; chip < 3; ++chip) screen.TapChip(5000);
        screen.driver.StepSeconds(0.5f);
    }

    engine::Context& Context() { return screen.Context(); }
    engine::HeadlessDriver& Driver() { return screen.driver; }
    void TapDeal() {
        screen.TapDeal();
        Driver().StepSeconds(0.5f);
    }
    // Counts exact matches in the whole list of cues, so a test interested in a single press has
    // to compare with a count taken earlier.
    long Played(std::string_view cue) const {
        const auto cues = screen.driver.PlayedCues();
        return std::count(cues.begin(), cues.end(), std::string(cue));
    }
    long Logged(std::string_view event) const {
        const auto names = analytics->EventNames();
        return std::count(names.begin(), names.end(), std::string(event));
    }

    test::TableScreen screen;
    test::FakeLoadingScreenLoader loader;
    // Borrowed: the context has owned the sink since the constructor moved it there.
    platform::RecordingAnalyticsSink* analytics = nullptr;
};

}  // namespace not_enough_credits_test

namespace {

using not_enough_credits_test::CreditsDialog;
using not_enough_credits_test::ShortTable;

TEST(NotEnoughCreditsTest, ADealAboveTheBalanceShowsTheDialogInTheWordsOfTheTable) {
    struct Case {
        rules::PaiGowPlayMode mode;
        std::string_view shown;
        std::string_view hidden;
        std::string_view text;
    };
    // The two rows mirror each other: the text node one table shows is the one that must stay
    // hidden on the other.
    const Case cases[] = {
        {rules::PaiGowPlayMode::Regular, CreditsDialog::TextClassicName,
         CreditsDialog::TextFaceUpName, CreditsDialog::ClassicText},
        {rules::PaiGowPlayMode::FaceUp, CreditsDialog::TextFaceUpName,
         CreditsDialog::TextClassicName, CreditsDialog::FaceUpText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        ShortTable table(c.mode);
        auto& driver = table.Driver();
        ASSERT_FALSE(driver.IsVisible(CreditsDialog::NodeName));
        // Three chips of 5,000 make 15,000 against a balance of 12,000. Without this shortfall the
        // checks below would prove nothing, hence the assertion.
        ASSERT_DOUBLE_EQ(BetHandler(table.Context()).PlayBet(), 15000);

        table.TapDeal();
        EXPECT_TRUE(driver.IsVisible(CreditsDialog::NodeName));
        EXPECT_TRUE(driver.IsVisible(c.shown));
        EXPECT_FALSE(driver.IsVisible(c.hidden));
        EXPECT_EQ(driver.Text(c.shown), c.text);
        // Exactly one sound and one event are expected, so a dialog that announced itself twice
        // would fail here too.
        EXPECT_EQ(table.Played("SND_NO_COINS"), 1);
        EXPECT_EQ(table.Logged(economy::FirebaseEventCreator::NotEnoughChipsPopupShownEvent), 1);
        // Nothing was dealt, nothing taken, and the deal is still offered.
        EXPECT_EQ(table.screen.Count("DealButton.OnPressed"), 0);
        EXPECT_DOUBLE_EQ(table.screen.Globals().Money(), 12000);
        EXPECT_TRUE(driver.IsVisible("DealButton"));

        driver.Tap(CreditsDialog::CloseButtonName);
        EXPECT_FALSE(driver.IsVisible(CreditsDialog::NodeName));
    }
}

TEST(NotEnoughCreditsTest, TheBackKeyClosesTheDialogAndOnlyTheNextOneLeavesTheTable) {
    ShortTable table(rules::PaiGowPlayMode::Regular);
    auto& driver = table.Driver();
    table.TapDeal();
    ASSERT_TRUE(driver.IsVisible(CreditsDialog::NodeName));
    // Taken after the dialog is up, because earlier taps may have played the same click.
    const long clicks = table.Played("SND_BUTTON1");

    driver.PressBack();
    EXPECT_FALSE(driver.IsVisible(CreditsDialog::NodeName));
    EXPECT_EQ(table.Played("SND_BUTTON1"), clicks + 1);
    // The dialog used up this press; had it also reached the table, the loader would have been
    // called already.
    EXPECT_EQ(table.loader.calls, 0);

    driver.PressBack();
    EXPECT_EQ(table.loader.calls, 1);
}

TEST(NotEnoughCreditsTest, GettingMoreChipsClosesTheDialogAndOpensTheShopWhenThereIsOne) {
    ShortTable table(rules::PaiGowPlayMode::FaceUp);
    auto& driver = table.Driver();
    table.TapDeal();
    driver.Tap(CreditsDialog::GetMoreCoinsButtonName);
    EXPECT_FALSE(driver.IsVisible(CreditsDialog::NodeName));
    EXPECT_EQ(table.loader.calls, 0);
    // The table's own shop opens in its place.
    EXPECT_TRUE(driver.IsVisible(economy::ShopPopupNew::NodeName));
    // The shop is closed first so that the deal button can be pressed a second time.
    driver.Tap(economy::ShopPopupNew::CloseButtonName);
    driver.StepSeconds(0.5f);

    int shopsOpened = 0;
    bool dialogGoneFirst = false;
    // Replacing the hook shows when it runs as well as how often: the flag samples the dialog's
    // visibility inside the call, which a check after the tap could not tell apart.
    table.Context().Shared<CreditsDialog>().OpenShop = [&] {
        ++shopsOpened;
        dialogGoneFirst = !driver.IsVisible(CreditsDialog::NodeName);
    };
    table.TapDeal();
    driver.Tap(CreditsDialog::GetMoreCoinsButtonName);
    EXPECT_EQ(shopsOpened, 1);
    EXPECT_TRUE(dialogGoneFirst);
    EXPECT_FALSE(driver.IsVisible(CreditsDialog::NodeName));
}

}  // namespace
}  // namespace paigow::table
