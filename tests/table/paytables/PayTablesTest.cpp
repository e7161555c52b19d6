/*
 * Checks the side-bet pay tables on a bare canvas: which panel each table shows, which row lights
 * up after a settlement, and how the hold and tap dialogs open and close. A test calls Open first,
 * which stores the chosen table and then loads the scene. It then drives the screen with pointer
 * input or by raising shared events directly, so no round is played. Results are read back from
 * node visibility, text and colour, and from counters fed by event subscriptions. Those
 * subscriptions outlast a scene reload, so a test that opens two tables has to reset its counters
 * between them.
 */
#include "table/paytables/PayTablesBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "rules/WinLoseData.h"
#include "save/GlobalsAccessor.h"
#include "shell/StandardPopup.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/X2Button.h"
#include "table/controls/DealButton.h"
#include "table/paytables/IPaysTableBonus.h"
#include "table/paytables/PaysTableBonus.h"
#include "table/round/BetHandler.h"

namespace paigow::table {
namespace {

using Type = cards::CardCombination::Type;
using AceHighBonusType = cards::CardCombination::AceHighBonusType;
using Cues = std::vector<std::string>;

// The overload chosen by the enum type also chooses the panel: a Type leads to FortunePays, an
// AceHighBonusType to AceHighPays. The last path segment comes from the builder's own RowName, so
// the lookup follows the names the rows were built with.
std::string Row(Type combiType) {
    return "Canvas/PaysTableBonus/FortunePays/" + PayTablesBuilder::RowName(combiType);
}
std::string Row(AceHighBonusType aceHighCase) {
    return "Canvas/PaysTableBonus/AceHighPays/" + PayTablesBuilder::RowName(aceHighCase);
}
// Same row names as in Row, but under the large dialog on PopupCanvas, so the small and the large
// table can be told apart although their rows share names.
std::string DialogRow(Type combiType) {
    return "PopupCanvas/PaytablePopup/ContentHolder/FortuneBonusTable/" +
           PayTablesBuilder::RowName(combiType);
}
std::string DialogRow(AceHighBonusType aceHighCase) {
    return "PopupCanvas/PaytablePopup/ContentHolder/AceHighBonusTable/" +
           PayTablesBuilder::RowName(aceHighCase);
}
const std::string Dialog = "PopupCanvas/PaytablePopup";
const std::string DialogPanels = Dialog + "/ContentHolder/";

// All amounts are zero and the dealer wins, so a test that sees a row marked knows that the bonus
// category and the stored bet decided it, not a sum paid.
rules::WinLoseData Settled(Type fortuneBonusType, AceHighBonusType aceHighCase) {
    return rules::WinLoseData(0, 0, 0, 0, rules::WinLoseType::DealerWin, Type::Pair, Type::TwoPair,
                              fortuneBonusType, aceHighCase);
}

// The pay tables on a bare table canvas, at the table chosen before the
// screen opens.
class PayTablesTest : public ::testing::Test {
public:
    PayTablesTest() {
        // Only the builder under test fills the canvas. The scene is registered here but loaded in
        // Open, because the table has to be chosen before the build runs.
        driver.RegisterScene("Game", [](engine::Scene& scene) {
            engine::Node& canvas = scene.CreateRoot("Canvas");
            canvas.SetSize(1950, 900);
            PayTablesBuilder::Build(canvas);
        });
        // Subscribed once per test, before any scene exists. The shared events belong to the
        // driver's context, so these counters keep working when Open loads the scene again.
        shared<PaysTableBonus>().OnHighlightAceHighBonus.Subscribe([this] { ++aceHighHighlights; });
        shared<shell::StandardPopup>().OnClosed.Subscribe([this] { ++dialogsClosed; });
    }

    // Opens the table screen; a second call reopens it, as leaving for the
    // lobby and coming back does.
    void Open(rules::PaiGowPlayMode table) {
        // The choice must be stored before LoadScene, since the pay tables are built for the table
        // selected at that moment.
        globals().SetSelectedTable(table);
        driver.LoadScene("Game");
        // The player's hand hears the highlight through the interface.
        auto* events = driver.GetContext().Find<IPaysTableBonus>();
        // A failed ASSERT leaves Open but not the calling test; it also keeps the null pointer
        // from being used below.
        ASSERT_NE(events, nullptr);
        // The subscription survives a reload, so subscribing again on the second Open would count
        // each highlight twice.
        if (!listening)
            events->OnHighlightFortuneBonus().Subscribe([this] { ++fortuneHighlights; });
        listening = true;
    }

    // The finger goes down on the node and stays there for that long.
    void Hold(const std::string& node, float seconds) {
        // The point is remembered so that Release lifts the finger where it went down, even if the
        // node has been hidden or moved meanwhile. Release therefore needs a Hold before it.
        heldAt = driver.Get(node).WorldRect().Center();
        driver.GetApp().GetInput().QueuePointerDown(heldAt);
        driver.StepSeconds(seconds);
    }
    void Release() {
        driver.GetApp().GetInput().QueuePointerUp(heldAt);
        // The queued event is handled during a frame, so one step is needed before a test can see
        // the effect of the release.
        driver.Step();
    }

    // Raises the settlement event directly with made-up data. Listeners react within the call, so
    // tests check the rows right after it without stepping.
    void Settle(const rules::WinLoseData& data) { shared<BetHandler>().OnWinLose.Raise(data); }
    // Returns a fresh handler on each call. A bet set through one temporary still counts at a
    // later Settle, because the value is kept behind the context and not in the handler.
    BetHandler Bets() { return BetHandler(driver.GetContext()); }

    // The arrow is a child of the row, so a mark counts only while the row itself can be seen too.
    bool Marked(const std::string& row) { return driver.IsVisible(row + "/Arrow"); }
    // The row's name and payout are both in the colour.
    bool Coloured(const std::string& row, engine::Color colour) {
        return driver.Get(row + "/CombiName").GetColor() == colour &&
               driver.Get(row + "/Pay").GetColor() == colour;
    }
    PaysTableBonus& PayTable() {
        auto* payTable = driver.Get("PaysTableBonus").GetBehaviour<PaysTableBonus>();
        // The method returns a reference and so cannot report a missing behaviour as null; the
        // exception makes the running test fail with a readable message.
        if (payTable == nullptr) throw std::runtime_error("no pay table behaviour");
        return *payTable;
    }

    template <typename T>
    typename T::Shared& shared() {
        return driver.GetContext().Shared<T>();
    }
    save::GlobalsAccessor& globals() {
        return driver.GetContext().Service<save::GlobalsAccessor>();
    }

    engine::HeadlessDriver driver;
    engine::Vector2 heldAt;
    int fortuneHighlights = 0;
    int aceHighHighlights = 0;
    int dialogsClosed = 0;
    bool listening = false;
};

struct RowText {
    // Full node path of the row, as Row or DialogRow builds it; the name and pay texts are read
    // from its CombiName and Pay children.
    std::string row;
    std::string name;
    std::string pay;
};

TEST_F(PayTablesTest, EachTableShowsItsOwnSideBetWithShortNames) {
    struct Case {
        rules::PaiGowPlayMode table;
        std::string headline;
        std::string shownPanel;
        std::string hiddenPanel;
        std::vector<RowText> rows;
    };
    const std::vector<Case> cases = {
        {rules::PaiGowPlayMode::Regular,
         "Fortune Bonus Pays",
         "FortunePays",
         "AceHighPays",
         {{Row(Type::FBNatural7CardStraightFlush), "NATURAL 7-CARD S/F", "8000 to 1"},
          {Row(Type::FBRoyalFlushPlusRoyalMatch), "ROYAL FLUSH + R/M", "2000 to 1"},
          {Row(Type::FBStraight), "STRAIGHT", "2 to 1"}}},
        {rules::PaiGowPlayMode::FaceUp,
         "Ace High Bonus Pays",
         "AceHighPays",
         "FortunePays",
         // The Ace-High names keep their mixed case.
         {{Row(AceHighBonusType::PlayerAndDealer), "Dealer and Player Ace-High", "40 to 1"},
          {Row(AceHighBonusType::DealerJoker), "Dealer Ace-High w/ Joker", "15 to 1"},
          {Row(AceHighBonusType::DealerNoJoker), "Dealer Ace-High No Joker", "5 to 1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headline);
        // Each case reopens the screen in the same driver, so the second pass also shows that
        // nothing of the first table's panel stays visible.
        Open(c.table);
        EXPECT_EQ(driver.Text("PaysTableBonus/Headline"), c.headline);
        EXPECT_TRUE(driver.IsVisible("PaysTableBonus/" + c.shownPanel));
        EXPECT_FALSE(driver.IsVisible("PaysTableBonus/" + c.hiddenPanel));
        for (const RowText& row : c.rows) {
            SCOPED_TRACE(row.row);
            EXPECT_TRUE(driver.IsVisible(row.row));
            EXPECT_EQ(driver.Text(row.row + "/CombiName"), row.name);
            EXPECT_EQ(driver.Text(row.row + "/Pay"), row.pay);
            // No round has been settled yet, so a freshly opened table must come up without a
            // mark.
            EXPECT_FALSE(Marked(row.row));
        }
    }
}

TEST_F(PayTablesTest, HoldingThePayTableShowsTheLargeTableOfTheTableUntilRelease) {
    struct Case {
        rules::PaiGowPlayMode table;
        std::string shownPanel;
        std::string hiddenPanel;
        RowText longRow;
    };
    const std::vector<Case> cases = {
        {rules::PaiGowPlayMode::Regular,
         "FortuneBonusTable",
         "AceHighBonusTable",
         {DialogRow(Type::FBNatural7CardStraightFlush), "NATURAL 7-CARD STRAIGHT FLUSH",
          "8000 to 1"}},
        {rules::PaiGowPlayMode::FaceUp,
         "AceHighBonusTable",
         "FortuneBonusTable",
         {DialogRow(AceHighBonusType::DealerJoker), "Dealer Ace-High With Joker", "15 to 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownPanel);
        Open(c.table);
        // Let go before 0.15 s: nothing shows, and no dialog reports a close.
        Hold("PaysTableBonus", 0.1f);
        EXPECT_FALSE(driver.IsVisible(Dialog));
        Release();
        // A tap is a press with a quick release, so it must stay below the hold threshold just
        // like the 0.1 s hold above.
        driver.Tap("PaysTableBonus");
        EXPECT_FALSE(driver.IsVisible(Dialog));
        EXPECT_EQ(dialogsClosed, 0);

        // 0.2 s is past the 0.15 s threshold, so the dialog is already up while the finger is
        // still down.
        Hold("PaysTableBonus", 0.2f);
        EXPECT_TRUE(driver.IsVisible(Dialog));
        EXPECT_TRUE(driver.IsVisible(DialogPanels + c.shownPanel));
        EXPECT_FALSE(driver.IsVisible(DialogPanels + c.hiddenPanel));
        EXPECT_FALSE(driver.IsVisible(DialogPanels + "RulesPanel"));
        EXPECT_EQ(driver.Text(c.longRow.row + "/CombiName"), c.longRow.name);
        EXPECT_EQ(driver.Text(c.longRow.row + "/Pay"), c.longRow.pay);
        // Holding on for two more seconds must neither close the dialog nor switch its panel.
        driver.StepSeconds(2);
        EXPECT_TRUE(driver.IsVisible(DialogPanels + c.shownPanel));

        Release();
        EXPECT_FALSE(driver.IsVisible(Dialog));
        // IsVisible would be false anyway under a closed dialog. ActiveSelf looks at the panel's
        // own flag, which must be off so that the panel does not reappear when the dialog next
        // opens with other content.
        EXPECT_FALSE(driver.Get(DialogPanels + c.shownPanel).ActiveSelf());
        EXPECT_EQ(dialogsClosed, 1);
        // Unlike the tapped buttons, opening and closing by hold makes no sound.
        EXPECT_TRUE(driver.PlayedCues().empty());
        // The next case expects 0 again after its short presses, and the subscription carries over
        // to the reopened screen.
        dialogsClosed = 0;
    }
}

TEST_F(PayTablesTest, HoldingTheQuestionMarkShowsTheRulesOfTheTable) {
    for (const auto& [table, shown, hidden] :
         {std::tuple{rules::PaiGowPlayMode::Regular, "RegularRuleSet", "FaceupRuleSet"},
          std::tuple{rules::PaiGowPlayMode::FaceUp, "FaceupRuleSet", "RegularRuleSet"}}) {
        SCOPED_TRACE(shown);
        Open(table);
        Hold("PayTableRulesButton", 0.1f);
        EXPECT_FALSE(driver.IsVisible(Dialog));
        // The finger is still down from Hold, so the times add up: 0.1 s + 0.1 s = 0.2 s, past the
        // threshold.
        driver.StepSeconds(0.1f);
        EXPECT_TRUE(driver.IsVisible(DialogPanels + "RulesPanel/" + shown));
        EXPECT_FALSE(driver.IsVisible(DialogPanels + "RulesPanel/" + hidden));
        EXPECT_FALSE(driver.IsVisible(DialogPanels + "FortuneBonusTable"));
        EXPECT_FALSE(driver.IsVisible(DialogPanels + "AceHighBonusTable"));
        Release();
        EXPECT_FALSE(driver.IsVisible(Dialog));
    }
}

TEST_F(PayTablesTest, SettledFortuneBonusIsMarkedUntilTheNextRoundBegins) {
    // Each entry is one way for the next round to begin. The callbacks reach the fixture through a
    // PayTablesTest reference, which C++ allows from a derived test class only because the
    // fixture's members are public.
    const std::vector<std::pair<std::string, std::function<void(PayTablesTest&)>>> nextRound = {
        {"deal", [](PayTablesTest& t) { t.shared<DealButton>().OnPressed.Raise(); }},
        {"chip picker", [](PayTablesTest& t) { t.shared<ChipNavigation>().OnPressed.Raise(); }},
        {"doubling", [](PayTablesTest& t) { t.shared<X2Button>().OnPressed.Raise(); }},
        {"bet change", [](PayTablesTest& t) { t.Bets().SetFortuneBonusBet(25); }},
    };
    Open(rules::PaiGowPlayMode::Regular);
    Bets().SetFortuneBonusBet(10);
    // Stored for the other table; it reads 0 here.
    Bets().SetAceHighBonusBet(10);
    const engine::Color highlight = PayTable().highlightColor;
    const engine::Color base = PayTable().baseColor;
    const std::string won = Row(Type::FBStraight);

    for (const auto& [what, begin] : nextRound) {
        SCOPED_TRACE(what);
        // Both counters start from zero on each pass, so the expected single highlight belongs to
        // this settlement alone.
        fortuneHighlights = aceHighHighlights = 0;
        // A wheel straight is marked on the straight's row.
        Settle(Settled(Type::FBWheelStraight, AceHighBonusType::DealerJoker));
        EXPECT_TRUE(Marked(won));
        EXPECT_TRUE(Coloured(won, highlight));
        EXPECT_FALSE(Marked(Row(Type::FBFlush)));
        EXPECT_TRUE(Coloured(Row(Type::FBFlush), base));
        EXPECT_EQ(fortuneHighlights, 1);
        EXPECT_EQ(aceHighHighlights, 0);

        begin(*this);
        EXPECT_FALSE(Marked(won));
        EXPECT_TRUE(Coloured(won, base));
    }
}

TEST_F(PayTablesTest, SettledAceHighBonusIsMarkedAtTheFaceUpTable) {
    Open(rules::PaiGowPlayMode::FaceUp);
    Bets().SetAceHighBonusBet(10);
    Bets().SetFortuneBonusBet(10);
    const std::string won = Row(AceHighBonusType::DealerJoker);

    // Both bets are set and both categories pay, so the selected table alone decides that the
    // Ace-High row is marked and the Fortune Bonus stays silent.
    Settle(Settled(Type::FBFlush, AceHighBonusType::DealerJoker));
    EXPECT_TRUE(Marked(won));
    EXPECT_TRUE(Coloured(won, PayTable().highlightColor));
    EXPECT_FALSE(Marked(Row(AceHighBonusType::DealerNoJoker)));
    EXPECT_EQ(aceHighHighlights, 1);
    EXPECT_EQ(fortuneHighlights, 0);

    // Only this table's side bet clears the mark.
    Bets().SetFortuneBonusBet(20);
    EXPECT_TRUE(Marked(won));
    Bets().SetAceHighBonusBet(20);
    EXPECT_FALSE(Marked(won));
}

TEST_F(PayTablesTest, NothingIsMarkedWithoutASideBetOrAPayingCategory) {
    Open(rules::PaiGowPlayMode::Regular);
    // A flush is on the table, but no side bet was placed, so neither a mark nor a highlight event
    // may follow.
    Settle(Settled(Type::FBFlush, AceHighBonusType::None));
    EXPECT_FALSE(Marked(Row(Type::FBFlush)));
    EXPECT_EQ(fortuneHighlights, 0);

    // A lost Fortune Bonus still tells the hand (it lights no cards) but marks no row.
    Bets().SetFortuneBonusBet(10);
    Settle(Settled(Type::KingHigh, AceHighBonusType::None));
    EXPECT_EQ(fortuneHighlights, 1);
    for (Type row : {Type::FBStraight, Type::FBFlush, Type::FBNatural7CardStraightFlush})
        EXPECT_FALSE(Marked(Row(row)));
}

TEST_F(PayTablesTest, AHiddenPayTableNeitherListensNorHoldsItsDialogOpen) {
    Open(rules::PaiGowPlayMode::Regular);
    Bets().SetFortuneBonusBet(10);
    engine::Node& payTable = driver.Get("PaysTableBonus");

    payTable.SetActive(false);
    Settle(Settled(Type::FBFlush, AceHighBonusType::None));
    // A settlement that came while the node was inactive is not made up for when it returns: the
    // row stays unmarked and the hand is not told.
    payTable.SetActive(true);
    EXPECT_FALSE(Marked(Row(Type::FBFlush)));
    EXPECT_EQ(fortuneHighlights, 0);

    // The release cannot reach a pay table that has gone: the dialog goes with it.
    Hold("PaysTableBonus", 0.2f);
    ASSERT_TRUE(driver.IsVisible(Dialog));
    // Hidden while the finger is still down, so no Release is sent; switching the pay table off
    // has to close the dialog by itself.
    payTable.SetActive(false);
    EXPECT_FALSE(driver.IsVisible(Dialog));
}

TEST_F(PayTablesTest, RulesAndBonusInformationOpenWithATapAndCloseLikeEveryDialog) {
    Open(rules::PaiGowPlayMode::FaceUp);
    driver.Tap("RulesButton");
    EXPECT_TRUE(driver.IsVisible(DialogPanels + "RulesPanel/FaceupRuleSet"));
    EXPECT_TRUE(shell::StandardPopup::AnyPopupOpen(driver.GetContext()));
    // The dialog stays after the tap, until its close button.
    driver.StepSeconds(1);
    EXPECT_TRUE(driver.IsVisible(Dialog));
    driver.Tap("PaytableCloseButton");
    EXPECT_FALSE(driver.IsVisible(Dialog));
    EXPECT_FALSE(driver.IsVisible(DialogPanels + "RulesPanel"));

    driver.Tap("RulesButton");
    driver.PressBack();
    EXPECT_FALSE(driver.IsVisible(Dialog));

    driver.Tap("JackpotInfoButton");
    EXPECT_TRUE(driver.IsVisible("JackpotInfoPopup"));
    // The same top payout that the small table lists for the natural 7-card straight flush must
    // appear in the information text.
    EXPECT_NE(driver.Text("JackpotInfoText").find("8000 to 1"), std::string::npos);
    driver.Tap("JackpotInfoCloseButton");
    EXPECT_FALSE(driver.IsVisible("JackpotInfoPopup"));
    EXPECT_FALSE(shell::StandardPopup::AnyPopupOpen(driver.GetContext()));
    // One sound for each of the six actions: rules, close, rules, back, jackpot information,
    // close. Going back thus sounds like a button press.
    EXPECT_EQ(driver.PlayedCues(), Cues(6, "SND_BUTTON1"));
}

}  // namespace
}  // namespace paigow::table
