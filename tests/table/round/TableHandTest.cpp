#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cards/CardBack.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "table/GameSceneBuilder.h"
#include "table/TableScreen.h"
#include "table/controls/DealButton.h"
#include "table/round/BetHandler.h"
#include "table/round/CardFaces.h"
#include "table/round/CardUI.h"
#include "table/round/Dealer.h"
#include "table/round/Hand.h"

namespace paigow::table {
namespace {

using test::TableScreen;

constexpr std::string_view Dealer7 = "2c 3d 4h 5s 8c 9d Jh";
// By the house way the aces stay high and the king and queen go low.
constexpr std::string_view Player7 = "Ks Qc As Ad 8h 6c 4s";

// The player's cards are up and waiting to be picked.
class PickingTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.Open();
        table.TapChip(100);
        table.StackNextDeal(Dealer7, Player7);
        table.TapDeal();
        ASSERT_TRUE(table.WaitForSplit());
    }

    bool HouseWayLabelShown() { return table.driver.IsVisible("HouseWayText"); }
    bool HouseWayButtonShown() { return table.driver.IsVisible("HouseWayButton"); }

    TableScreen table;
};

TEST_F(PickingTest, HouseWayButtonReplacesAWrongPickAndTheLabelFollowsThePick) {
    EXPECT_TRUE(HouseWayButtonShown());
    EXPECT_FALSE(HouseWayLabelShown());

    table.TapCard("4s");
    const int twoCardPicks = table.Count("OnHandHasSelected2Card");
    table.driver.Tap("HouseWayButton");
    table.driver.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(table.Lift("4s"), 0);
    EXPECT_FLOAT_EQ(table.Lift("Ks"), GameSceneBuilder::CardElevation);
    EXPECT_FLOAT_EQ(table.Lift("Qc"), GameSceneBuilder::CardElevation);
    EXPECT_EQ(table.PlayerHand().selectedCardsCount, 2);
    EXPECT_EQ(table.Count("OnHandHasSelected2Card"), twoCardPicks);
    ASSERT_TRUE(table.preview.has_value());
    EXPECT_EQ(table.preview->lowHandType, cards::CardCombination::Type::KingHigh);
    EXPECT_TRUE(HouseWayLabelShown());
    EXPECT_FALSE(HouseWayButtonShown());

    // Leaving the house way brings the button back; picking it by hand, the label.
    table.TapCard("Ks");
    EXPECT_FALSE(HouseWayLabelShown());
    EXPECT_TRUE(HouseWayButtonShown());
    table.TapCard("Ks");
    EXPECT_TRUE(HouseWayLabelShown());
    EXPECT_FALSE(HouseWayButtonShown());
}

// The house way may lower a card that is still rising: it comes back to its
// slot, not below it.
TEST_F(PickingTest, HouseWayDuringALiftLowersTheCardBackToItsSlot) {
    table.driver.Tap(table.SlotShowing("4s"));
    table.driver.Tap("HouseWayButton");
    table.driver.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(table.Lift("4s"), 0);
    EXPECT_FLOAT_EQ(table.Lift("Ks"), GameSceneBuilder::CardElevation);
}

TEST_F(PickingTest, AThirdCardStaysDownButThePickIsEvaluatedAgain) {
    table.PickLowHand("8h", "6c");
    EXPECT_EQ(table.Count("OnPreviewHandSelection"), 1);
    table.TapCard("4s");
    EXPECT_FLOAT_EQ(table.Lift("4s"), 0);
    EXPECT_EQ(table.PlayerHand().selectedCardsCount, 2);
    EXPECT_EQ(table.Count("OnPreviewHandSelection"), 2);
    EXPECT_EQ(table.Count("OnHandHasSelected2Card"), 2);
}

TEST_F(PickingTest, ATapWhileTheCardIsStillMovingIsIgnored) {
    const std::string slot = table.SlotShowing("8h");
    table.driver.Tap(slot);
    table.driver.Tap(slot);
    table.driver.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(table.Lift("8h"), GameSceneBuilder::CardElevation);
    EXPECT_EQ(table.PlayerHand().selectedCardsCount, 1);

    // Unpicked, then tapped again while it is still lowering.
    table.driver.Tap(slot);
    table.driver.Tap(slot);
    table.driver.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(table.Lift("8h"), 0);
    EXPECT_EQ(table.PlayerHand().selectedCardsCount, 0);
}

TEST_F(PickingTest, AfterTheSplitTheDealerTurnsItsHighHandBeforeItsLowHand) {
    table.driver.Tap("HouseWayButton");
    table.driver.StepSeconds(0.3f);
    table.TapSplit();
    Hand& dealer = table.DealerHand();
    auto anyLowShown = [&] {
        for (const CardUI* card : dealer.Cards())
            if (card->CardData->CardSelected() && card->FaceShown()) return true;
        return false;
    };
    ASSERT_TRUE(table.driver.StepUntil(anyLowShown));
    for (const CardUI* card : dealer.Cards()) {
        if (!card->CardData->CardSelected()) {
            EXPECT_TRUE(card->FaceShown());
        }
    }
}

TEST_F(PickingTest, OpeningTheChipsAfterTheRoundSweepsTheCardsBackFaceDown) {
    table.driver.Tap("HouseWayButton");
    table.driver.StepSeconds(0.3f);
    table.TapSplit();
    ASSERT_TRUE(table.WaitForResult());
    ASSERT_TRUE(table.driver.StepUntil([&] { return table.driver.IsVisible("DealButton"); }));

    table.driver.Tap("Canvas/BetSpots/BetHolder_Play/Button");
    table.driver.StepSeconds(2.0f);
    engine::Node& deck = *table.TheDealer().deckHolder;
    for (Hand* hand : {&table.PlayerHand(), &table.DealerHand()}) {
        for (const CardUI* card : hand->Cards()) {
            EXPECT_EQ(card->node().Parent(), &deck);
            EXPECT_FLOAT_EQ(card->node().WorldPosition().x, deck.WorldPosition().x);
            EXPECT_FLOAT_EQ(card->node().WorldPosition().y, deck.WorldPosition().y);
            EXPECT_FALSE(card->FaceShown());
        }
    }
    // Swept cards stay out of the deck until the next deal takes them back.
    EXPECT_EQ(table.TheDealer().Deck.size(), 53u - 14u);
}

// One round with a 100 chip, set by the house way, up to its result.
void PlayHouseWayRound(TableScreen& table) {
    table.Open();
    table.TapChip(100);
    table.TapDeal();
    ASSERT_TRUE(table.WaitForSplit());
    table.driver.Tap("HouseWayButton");
    table.driver.StepSeconds(0.3f);
    table.TapSplit();
    ASSERT_TRUE(table.WaitForResult());
}

// Every card of the deck lies on it, face down.
void ExpectDeckAtRest(TableScreen& table) {
    for (const CardUI* card : table.TheDealer().Deck) {
        EXPECT_EQ(card->node().Parent(), table.TheDealer().deckHolder);
        EXPECT_EQ(card->node().LocalPosition().x, 0);
        EXPECT_EQ(card->node().LocalPosition().y, 0);
        EXPECT_FALSE(card->FaceShown());
    }
}

// At normal speed the sweep of the last round is still under way when a quick
// deal starts the next one; the new hands are dealt and turned as usual.
TEST(TableDeck, AQuickDealDuringTheSweepDealsCleanHands) {
    TableScreen table({.speed = shell::GameSpeed::SpeedType::Normal});
    table.Globals().SetAutoRebetOn(true);
    ASSERT_NO_FATAL_FAILURE(PlayHouseWayRound(table));
    ASSERT_TRUE(table.driver.StepUntil([&] { return table.driver.IsVisible("DealButton"); }));

    // Another spot than the active one: it opens the chips without taking one back.
    table.driver.Tap("Canvas/BetSpots/BetHolder_FortuneBonus/Button");
    table.TapDeal();
    ASSERT_TRUE(table.driver.StepUntil([&] { return table.Count("DealButton.OnPressed") == 2; }));
    ASSERT_TRUE(table.WaitForSplit());
    for (Hand* hand : {&table.PlayerHand(), &table.DealerHand()}) {
        for (std::size_t i = 0; i < hand->Cards().size(); ++i) {
            EXPECT_EQ(hand->Cards()[i]->node().Parent(), hand->cardHolders[i]);
        }
    }
    for (const CardUI* card : table.PlayerHand().Cards()) EXPECT_TRUE(card->FaceShown());
    // The cards the cut-short sweep had already sent on their way lie on the deck
    // too, not where the sweep left them.
    ExpectDeckAtRest(table);
}

// After a round with a Fortune Bonus bet, the cards that made the bonus glow.
TEST(TableDeck, TheFortuneBonusCardsLightUpAfterTheSettlement) {
    TableScreen table;
    BetHandler(table.Context()).SetFortuneBonusBet(50);
    table.Open();
    table.TapChip(100);
    table.StackNextDeal(Dealer7, "Kh Kd Ks 9c 7s 6h 2d");
    table.TapDeal();
    ASSERT_TRUE(table.WaitForSplit());
    EXPECT_EQ(table.PlayerHand().FortuneBonusType(), cards::CardCombination::Type::FBThreeOfAKind);
    table.driver.Tap("HouseWayButton");
    table.driver.StepSeconds(0.3f);
    table.TapSplit();
    ASSERT_TRUE(table.WaitForResult());
    EXPECT_DOUBLE_EQ(table.result->fortuneBonus, 50 + 50 * 3);
    table.driver.Step();
    for (const char* card : {"Kh", "Kd", "Ks"}) EXPECT_TRUE(table.CardObject(card).Highlighted());
    for (const char* card : {"9c", "7s", "6h", "2d"})
        EXPECT_FALSE(table.CardObject(card).Highlighted());
}

// The same 53 card objects serve every round: a new deal takes the last
// round's cards back at once, face down and unlit.
TEST(TableDeck, ADealWithoutASweepSnapsTheLastRoundBack) {
    TableScreen table;
    table.Globals().SetAutoRebetOn(true);
    ASSERT_NO_FATAL_FAILURE(PlayHouseWayRound(table));
    const std::vector<CardUI*> firstPlayer = table.PlayerHand().Cards();
    for (CardUI* card : firstPlayer) card->HighlightCard(true);

    // Once the chips are paid out, deal again straight from the last round's table.
    ASSERT_TRUE(table.driver.StepUntil([&] { return table.driver.IsVisible("DealButton"); }));
    table.TapDeal();
    ASSERT_TRUE(table.driver.StepUntil([&] { return table.Count("DealButton.OnPressed") == 2; }));
    Dealer& dealer = table.TheDealer();
    std::set<CardUI*> all(dealer.Deck.begin(), dealer.Deck.end());
    EXPECT_EQ(dealer.Deck.size(), 53u - 14u);
    for (Hand* hand : {&table.PlayerHand(), &table.DealerHand()}) {
        EXPECT_EQ(hand->Cards().size(), 7u);
        all.insert(hand->Cards().begin(), hand->Cards().end());
    }
    EXPECT_EQ(all.size(), 53u);
    // The last round's cards that stayed in the deck lie on it, face down and unlit; the
    // new hands are dealt face down.
    ExpectDeckAtRest(table);
    for (CardUI* card : dealer.Deck) EXPECT_FALSE(card->CardData->CardSelected());
    for (CardUI* card : all) EXPECT_FALSE(card->Highlighted());
    for (Hand* hand : {&table.PlayerHand(), &table.DealerHand()}) {
        for (CardUI* card : hand->Cards()) EXPECT_FALSE(card->FaceShown());
    }
}

// The hands animate on the runner that outlives the table; a table that goes
// mid-deal takes its animations with it.
TEST(TableDeck, LeavingTheTableMidDealLeavesNothingRunning) {
    TableScreen table;
    table.driver.RegisterScene("Elsewhere",
                               [](engine::Scene& scene) { scene.CreateRoot("Empty"); });
    table.Open();
    table.TapChip(100);
    table.TapDeal();
    ASSERT_TRUE(table.driver.StepUntil([&] { return table.Count("DealButton.OnPressed") == 1; }));
    table.driver.StepSeconds(0.9f);
    table.driver.LoadScene("Elsewhere");
    table.driver.StepSeconds(3.0f);
    EXPECT_EQ(table.Count("OnRevealPlayerHand"), 0);
    EXPECT_EQ(table.Context().Shared<Dealer>().instance, nullptr);
    EXPECT_EQ(table.Context().Find<IDealer>(), nullptr);
}

// From deal to the player's cards being up: the dealer's deal starts 0.75 s
// after the player's at every speed, then 7 cards fly (0.75 S + 7 x 0.1 S and
// a 0.1 S settle) and turn (8 x 0.2 S). Each of the 18 waits on the way ends
// on the first frame after its time, so fine frames keep the sum close.
TEST(TableDeck, DealAndTurnTakeTheirTimesAtEachGameSpeed) {
    struct Case {
        shell::GameSpeed::SpeedType speed;
        double seconds;
    };
    const Case cases[] = {
        {shell::GameSpeed::SpeedType::SuperFast, 0.75 + 0.465 + 0.48},
        {shell::GameSpeed::SpeedType::Normal, 0.75 + 1.55 + 1.6},
    };
    constexpr float Frame = 1.0f / 240.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.speed));
        TableScreen table({.speed = c.speed, .frameSeconds = Frame});
        table.Open();
        table.TapChip(100);
        table.TapDeal();
        ASSERT_TRUE(table.WaitForSplit());
        const double took =
            table.TimeOf("OnRevealPlayerHand") - table.TimeOf("DealButton.OnPressed");
        EXPECT_GE(took, c.seconds - 0.001);
        EXPECT_LE(took, c.seconds + 19 * static_cast<double>(Frame));
    }
}

TEST(TableCards, EveryCardShowsItsOwnFaceAndTheChosenBack) {
    struct Case {
        int chosenBack;
        std::string shownBack;
    };
    // A choice outside the set of backs (from a damaged save) shows the first back.
    const Case cases[] = {{2, "card_back_2"}, {9, "card_back_0"}, {-1, "card_back_0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosenBack);
        TableScreen table;
        cards::CardBack::SetCurrentCardback(table.driver.Store(), c.chosenBack);
        table.Open();
        const std::vector<CardUI*>& deck = table.TheDealer().Deck;
        ASSERT_EQ(deck.size(), 53u);
        std::set<std::string> faces;
        for (const CardUI* card : deck) {
            EXPECT_EQ(card->faces.face.Get()->Image(),
                      CardFaces::FaceSprite(card->CardData->GlobalId()));
            EXPECT_EQ(card->faces.back.Get()->Image(), c.shownBack);
            EXPECT_FALSE(card->FaceShown());
            faces.insert(card->faces.face.Get()->Image());
        }
        EXPECT_EQ(faces.size(), 53u);
    }
}

// The face comes into view only once the card is past edge-on, and the card
// counts as revealed (so it can be picked) only when the turn has ended.
TEST(TableCards, ATurningCardShowsItsFaceFromHalfwayAndIsRevealedAtTheEnd) {
    TableScreen table;
    table.Open();
    CardUI& card = *table.TheDealer().Deck.front();
    card.FlipCard(true, 0.4f);
    table.driver.StepSeconds(0.15f);
    EXPECT_FALSE(card.FaceShown());
    EXPECT_GT(card.node().LocalRotation().y, 90);
    table.driver.StepSeconds(0.1f);
    EXPECT_TRUE(card.FaceShown());
    EXPECT_FALSE(card.cardRevealed);
    table.driver.StepSeconds(0.2f);
    EXPECT_TRUE(card.cardRevealed);
    EXPECT_FLOAT_EQ(card.node().LocalRotation().y, 0);

    card.FlipCard(false, 0.4f);
    table.driver.StepSeconds(0.15f);
    EXPECT_TRUE(card.FaceShown());
    table.driver.StepSeconds(0.3f);
    EXPECT_FALSE(card.FaceShown());
    EXPECT_FALSE(card.cardRevealed);
    EXPECT_FLOAT_EQ(card.node().LocalRotation().y, 180);
}

}  // namespace
}  // namespace paigow::table
