/*
 * Checks what the table screen presents around a round: the banker chip changing seats, the
 * dealer's figure and speech bubble, the big-win overlay, the bets hint and the tutorial arrow.
 * Tests that need real rounds use TableScreen, with stacked cards and taps on the controls. The
 * others use LabelsScreen and raise the shared events themselves, which lets them set the order
 * and timing exactly. Timed effects are checked by stepping the driver to just before and just
 * after the moment of change, so the durations in the tests mirror those of the animations and
 * must change with them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "table/TableScreen.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/chips/X2Button.h"
#include "table/controls/DealButton.h"
#include "shell/GameSpeed.h"
#include "table/labels/LabelsScreen.h"
#include "table/presentation/BigWinAnimations.h"
#include "table/presentation/DealerAnimation.h"
#include "table/presentation/TutorialArrow.h"
#include "table/round/BetHandler.h"
#include "table/round/Dealer.h"

namespace paigow::table {
namespace {

using test::LabelsScreen;
using test::TableScreen;
using Type = cards::CardCombination::Type;
using AceHigh = cards::CardCombination::AceHighBonusType;

// Seven cards without a pair, straight or flush, so however the dealer splits them both hands are
// high-card hands.
constexpr std::string_view WeakDealer = "2d 3c 4s 6d 8h Tc Js";
// Three pairs and a seven. With the queens as the low hand, aces and kings stay in the high hand,
// so the player beats WeakDealer on both and the round is a sure win.
constexpr std::string_view StrongPlayer = "Kh Kd As Ad Qc Qs 7h";

// --- the banker chip, over whole rounds at the table ---

class BankerChip : public ::testing::Test {
protected:
    // The screen is open before each test body runs. Tests that must store a seat before opening
    // therefore do not use this fixture.
    BankerChip() { table.Open(); }

    // 0 stands for the dealer's seat and 1 for the player's, as the checks against the seat nodes
    // show. The stored value changes at once, while the chip on screen takes time to follow.
    int StoredSeat() { return table.Globals().LastBankerChipPosition(); }
    engine::Vector3 ChipAt() { return table.driver.Get("BankerChip").WorldPosition(); }
    // Turns "Dealer" into the node BankerChipDealerPosition. The view is copied into a string
    // because the two types cannot be joined with + directly.
    engine::Vector3 Seat(std::string_view name) {
        return table.driver.Get(std::string("BankerChip") + std::string(name) + "Position")
            .WorldPosition();
    }
    // A whole round, from the deal to the end of the payout.
    void PlayRound() {
        // Clears what an earlier round left, so that the wait for a result below is about this
        // round.
        table.result.reset();
        // The cards must be stacked before the deal is tapped. PlayRound places no chip itself, so
        // a test taps one before its first round. A failed ASSERT in here ends PlayRound but not
        // the test that called it.
        table.StackNextDeal(WeakDealer, StrongPlayer);
        table.TapDeal();
        ASSERT_TRUE(table.WaitForSplit());
        table.PickLowHand("Qc", "Qs");
        table.TapSplit();
        ASSERT_TRUE(table.WaitForResult());
        // The deal button coming back marks the end of the payout; a chip tapped earlier would not
        // yet belong to the next betting.
        ASSERT_TRUE(
            table.driver.StepUntil([this] { return table.driver.IsVisible("DealButton"); }));
    }

    TableScreen table;
};

TEST_F(BankerChip, PassesToTheOtherSeatOncePerRound) {
    EXPECT_EQ(StoredSeat(), 0);
    EXPECT_EQ(ChipAt(), Seat("Dealer"));
    table.TapChip(100);
    // No round played yet: a chip does not move it.
    EXPECT_EQ(StoredSeat(), 0);

    PlayRound();
    // Finishing the round does not move the chip. The pass waits for the first action of the next
    // betting.
    EXPECT_EQ(StoredSeat(), 0);
    table.TapChip(100);
    EXPECT_EQ(StoredSeat(), 1);
    // Halfway through the slide the chip must lie strictly between the seats, the dealer's being
    // the higher one. At 0.25 s + 0.3 s = 0.55 s it has arrived.
    table.driver.StepSeconds(0.25f);
    const engine::Vector3 halfway = ChipAt();
    EXPECT_GT(halfway.y, Seat("Player").y);
    EXPECT_LT(halfway.y, Seat("Dealer").y);
    table.driver.StepSeconds(0.3f);
    EXPECT_EQ(ChipAt(), Seat("Player"));
    // A second chip in the same betting does not pass it back.
    table.TapChip(100);
    table.driver.StepSeconds(0.6f);
    EXPECT_EQ(StoredSeat(), 1);
    EXPECT_EQ(ChipAt(), Seat("Player"));

    // The deal press of the next round passes it too, when no chip came first.
    PlayRound();
    PlayRound();
    EXPECT_EQ(StoredSeat(), 0);
    table.driver.StepSeconds(0.6f);
    EXPECT_EQ(ChipAt(), Seat("Dealer"));
}

TEST_F(BankerChip, DoublingTheBetPassesItAndClearsTheResult) {
    table.TapChip(100);
    PlayRound();
    // Makes sure a result is showing, as the later check that doubling clears it would otherwise
    // prove nothing.
    ASSERT_TRUE(table.driver.IsVisible("TotalResult"));
    table.driver.Tap(std::string(X2Button::NodeName));
    table.driver.StepSeconds(0.6f);
    EXPECT_EQ(StoredSeat(), 1);
    EXPECT_EQ(ChipAt(), Seat("Player"));
    EXPECT_FALSE(table.driver.IsVisible("TotalResult"));
    // The doubling has used up this betting's pass, so a chip tapped after it must leave the seat
    // alone.
    table.TapChip(100);
    EXPECT_EQ(StoredSeat(), 1);
}

TEST(BankerChipSeat, AStoredSeatThatIsNoSeatIsPutBackAtTheDealer) {
    TableScreen table;
    // 7 is neither seat, and it has to be stored before Open because the value is read and
    // corrected while the screen opens.
    table.Globals().SetLastBankerChipPosition(7);
    table.Open();
    EXPECT_EQ(table.Globals().LastBankerChipPosition(), 0);
    EXPECT_TRUE(table.driver.LogContains("stored banker seat 7"));
    EXPECT_EQ(table.driver.Get("BankerChip").WorldPosition(),
              table.driver.Get("BankerChipDealerPosition").WorldPosition());
}

TEST(BankerChipSeat, StartsAtTheStoredPlayerSeat) {
    TableScreen table;
    table.Globals().SetLastBankerChipPosition(1);
    table.Open();
    // No time is stepped after opening, so the chip must be placed on the stored seat directly and
    // not slide there.
    EXPECT_EQ(table.driver.Get("BankerChip").WorldPosition(),
              table.driver.Get("BankerChipPlayerPosition").WorldPosition());
}

// --- the dealer's figure ---

class DealerFigure : public ::testing::Test {
protected:
    DealerFigure() { screen.Open(); }

    DealerAnimation::Shared& Figure() { return screen.Context().Shared<DealerAnimation>(); }
    std::string Bubble() { return screen.driver.Get("DealerText").Text(); }
    // Pose and Mouth read the nodes of the regular table's figure, so they suit this fixture's
    // default screen but not the face-up table, where that figure is hidden.
    std::string Pose() { return screen.driver.Get("DealerRegular").Image(); }
    std::string Mouth() { return screen.driver.Get("DealerRegular/Mouth").Image(); }

    LabelsScreen screen;
};

TEST_F(DealerFigure, ReactsToTheRound) {
    EXPECT_TRUE(screen.driver.IsVisible("DealerRegular"));
    EXPECT_FALSE(screen.driver.IsVisible("DealerFaceup"));
    struct Reaction {
        const char* name;
        std::function<void()> raise;
        std::string_view pose, mouth, bubble;
    };
    // The reactions run one after another on the same screen without a reset, so each must set
    // pose, mouth and bubble over whatever the one before left. Win, big win and huge win share
    // pose and words and differ in the mouth alone.
    const std::vector<Reaction> reactions = {
        {"enter", [this] { Figure().OnEnter.Raise(); }, "dealer_regular_deal",
         "dealer_mouth_neutral", "Place Your\nBets!"},
        {"player's cards up",
         [this] { screen.Context().Shared<Dealer>().OnRevealPlayerHand.Raise(nullptr); },
         "dealer_regular_idle", "dealer_mouth_neutral", "SPLIT Your Hand!"},
        {"win", [this] { Figure().OnWin.Raise(); }, "dealer_regular_thumbsup",
         "dealer_mouth_neutral", "Great job!\nYou've WON!"},
        {"big win", [this] { Figure().OnBigWin.Raise(); }, "dealer_regular_thumbsup",
         "dealer_mouth_smile", "Great job!\nYou've WON!"},
        {"huge win", [this] { Figure().OnHugeWin.Raise(); }, "dealer_regular_thumbsup",
         "dealer_mouth_bigsmile", "Great job!\nYou've WON!"},
    };
    for (const Reaction& r : reactions) {
        SCOPED_TRACE(r.name);
        // Nothing is stepped between the event and the checks: the figure changes within the call.
        r.raise();
        EXPECT_EQ(Pose(), r.pose);
        EXPECT_EQ(Mouth(), r.mouth);
        EXPECT_EQ(Bubble(), r.bubble);
    }
}

TEST_F(DealerFigure, InvitesTheNextBetsAfterAPauseThatFitsTheRound) {
    // Pairs of the index given to OnAfterGame and the expected pause in seconds: 0 and 1 wait one
    // second, 2 and 5 wait four.
    for (const auto& [index, wait] :
         std::vector<std::pair<int, float>>{{0, 1}, {1, 1}, {2, 4}, {5, 4}}) {
        SCOPED_TRACE(index);
        // Puts up the winning words first, so that the change to the invitation can be seen.
        Figure().OnWin.Raise();
        Figure().OnAfterGame.Raise(index);
        // Brackets the moment of change: for a pause of 4 s the old words must still stand at 3.95
        // s and the new ones be there at 4.05 s.
        screen.driver.StepSeconds(wait - 0.05f);
        EXPECT_EQ(Bubble(), "Great job!\nYou've WON!");
        screen.driver.StepSeconds(0.1f);
        EXPECT_EQ(Bubble(), "Place Your\nBets!");
        EXPECT_EQ(Pose(), "dealer_regular_deal");
    }
}

TEST_F(DealerFigure, ANewRoundCutsThePauseShort) {
    Figure().OnWin.Raise();
    Figure().OnAfterGame.Raise(2);
    screen.driver.StepSeconds(1);
    screen.Context().Shared<Dealer>().OnRevealPlayerHand.Raise(nullptr);
    // Index 2 means a pause of 4 s. By now 1 s + 4 s = 5 s have passed, so an invitation still
    // pending from the old round would have replaced the words.
    screen.driver.StepSeconds(4);
    EXPECT_EQ(Bubble(), "SPLIT Your Hand!");
}

TEST(DealerFigureAtTheTable, InvitesBetsAsksForTheSplitAndCheersTheWin) {
    TableScreen table;
    table.Open();
    const auto bubble = [&table] { return table.driver.Get("DealerText").Text(); };
    EXPECT_EQ(bubble(), "Place Your\nBets!");
    // The words must stand out from the white bubble they are written in.
    const engine::Color ink = table.driver.Get("DealerText").GetColor();
    // The channels of white add up to 3, so a sum below 1.5 keeps the ink in the darker half.
    EXPECT_LT(ink.r + ink.g + ink.b, 1.5f);
    table.TapChip(100);
    table.StackNextDeal(WeakDealer, StrongPlayer);
    table.TapDeal();
    ASSERT_TRUE(table.WaitForSplit());
    EXPECT_EQ(bubble(), "SPLIT Your Hand!");
    table.PickLowHand("Qc", "Qs");
    table.TapSplit();
    // Waits for the words instead of a fixed time, because the cards are compared and paid over
    // many frames before the figure cheers.
    ASSERT_TRUE(table.driver.StepUntil([&] { return bubble() == "Great job!\nYou've WON!"; }));
    EXPECT_EQ(table.driver.Get("DealerRegular").Image(), "dealer_regular_thumbsup");
    ASSERT_TRUE(table.driver.StepUntil([&] { return bubble() == "Place Your\nBets!"; }, 600));
}

TEST(DealerFigureFaceUp, TheFaceUpTableHasItsOwnFigure) {
    LabelsScreen screen(rules::PaiGowPlayMode::FaceUp);
    screen.Open();
    EXPECT_FALSE(screen.driver.IsVisible("DealerRegular"));
    EXPECT_TRUE(screen.driver.IsVisible("DealerFaceup"));
    screen.Context().Shared<DealerAnimation>().OnEnter.Raise();
    EXPECT_EQ(screen.driver.Get("DealerFaceup").Image(), "dealer_faceup_deal");
}

// --- the big-win overlay ---

rules::WinLoseData FortuneBonusWin(double play, double fortuneBonus, double wager, Type type) {
    return rules::WinLoseData(play, fortuneBonus, 0, wager, rules::WinLoseType::PlayerWin,
                              Type::Pair, Type::TwoPair, type, AceHigh::None);
}
// A push with a fixed play win of 10, so the Ace-High bonus has to carry the case.
rules::WinLoseData AceHighWin(double aceHighBonus, double wager, AceHigh type) {
    return rules::WinLoseData(10, 0, aceHighBonus, wager, rules::WinLoseType::Push, Type::None,
                              Type::None, Type::None, type);
}

TEST(BigWin, ShowsOnlyForABonusPaidAtThreeTimesTheWager) {
    struct Case {
        const char* name;
        rules::WinLoseData data;
        bool big;
    };
    // Play win and bonus count together: 10 + 20 = 30 reaches 3 × 10, while 10 + 19.9 = 29.9 does
    // not. Size alone is not enough, as 500 without a bonus or 10 + 90 in a low class stays small.
    // A wager of zero is ruled out too, although 30 would pass a plain comparison with 3 × 0.
    const std::vector<Case> cases = {
        {"Fortune Bonus at three times", FortuneBonusWin(10, 20, 10, Type::FBFourOfAKind), true},
        {"Fortune Bonus just short", FortuneBonusWin(10, 19.9, 10, Type::FBFourOfAKind), false},
        {"Fortune Bonus of a low class", FortuneBonusWin(10, 90, 10, static_cast<Type>(15)), false},
        {"Fortune Bonus of the lowest big class", FortuneBonusWin(0, 30, 10, static_cast<Type>(16)),
         true},
        {"Ace-High Bonus, dealer without joker", AceHighWin(30, 10, AceHigh::DealerNoJoker), true},
        {"Ace-High Bonus, both ace high", AceHighWin(410, 20, AceHigh::PlayerAndDealer), true},
        {"Ace-High case none", AceHighWin(30, 10, AceHigh::None), false},
        {"a big play win with no bonus", FortuneBonusWin(500, 0, 10, Type::FBFiveAces), false},
        {"nothing wagered", FortuneBonusWin(0, 30, 0, Type::FBFiveAces), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BigWinAnimations::IsBigWin(c.data), c.big);
        // A new screen for each case, so an overlay opened by an earlier one cannot be mistaken
        // for this one's.
        LabelsScreen screen;
        screen.Open();
        screen.Context().Shared<BetHandler>().OnWinLose.Raise(c.data);
        screen.driver.Step();
        EXPECT_EQ(screen.driver.IsVisible("BigWinOverlay"), c.big);
    }
}

class BigWinOverlay : public ::testing::Test {
protected:
    BigWinOverlay() {
        screen.Open();
        // Cleared after opening and before the win is raised, so that Plays counts the overlay's
        // sounds and none from the opening.
        screen.driver.Audio().Clear();
        // 12,500 on a wager of 100 is far above the 300 needed, so each test of this fixture
        // starts with the overlay just opened.
        screen.Context().Shared<BetHandler>().OnWinLose.Raise(
            FortuneBonusWin(0, 12500, 100, Type::FBRoyalFlush));
    }
    int Plays(std::string_view cue) {
        // Kept in a local so that begin and end surely belong to the same list.
        const auto cues = screen.driver.PlayedCues();
        return static_cast<int>(std::count(cues.begin(), cues.end(), cue));
    }

    LabelsScreen screen;
};

TEST_F(BigWinOverlay, CountsTheWinUpUnderFireworks) {
    EXPECT_FLOAT_EQ(screen.driver.Get("BigWinFader").Alpha(), 0.25f);
    EXPECT_TRUE(screen.driver.IsVisible("BigWinHeader"));
    EXPECT_FALSE(screen.driver.IsVisible("BigWinHideHint"));
    screen.driver.StepSeconds(1.3f);
    EXPECT_EQ(Plays(shell::AudioNames::SND_FIREWORKS_LOOP), 6);
    // Now 1.3 s + 1.7 s = 3 s in, about half of the count, so the amount must have left zero
    // without reaching the total. The next 3.1 s end at 6.1 s, when the full sum stands.
    screen.driver.StepSeconds(1.7f);
    const std::string midway = screen.driver.Text("BigWinAmount");
    EXPECT_NE(midway, "$0");
    EXPECT_NE(midway, "$12,500");
    screen.driver.StepSeconds(3.1f);
    EXPECT_EQ(screen.driver.Text("BigWinAmount"), "$12,500");
    // A count-up tick every tenth of a second, through the eight tick sounds.
    int ticks = 0;
    for (std::string_view cue : shell::AudioNames::CoinCountUps) ticks += Plays(cue);
    // Ten ticks a second over about six seconds give some 60; the range leaves room for frames at
    // either end. Shared out in turn among eight sounds, even 58 ticks bring the last sound up
    // seven times, as 7 × 8 = 56.
    EXPECT_GE(ticks, 58);
    EXPECT_LE(ticks, 61);
    EXPECT_GE(Plays(shell::AudioNames::SND_COIN_COUNTUP_8), 7);
    // The hint to close it comes a second after the count.
    EXPECT_FALSE(screen.driver.IsVisible("BigWinHideHint"));
    screen.driver.StepSeconds(1.0f);
    EXPECT_TRUE(screen.driver.IsVisible("BigWinHideHint"));
}

TEST_F(BigWinOverlay, ATapOnTheDimmedTableClosesItOnlyAfterTheSkipDelay) {
    screen.driver.StepSeconds(0.5f);
    // Before the skip delay has passed, the dimmed area cannot be tapped and the driver throws. At
    // 0.5 s + 0.4 s = 0.9 s the same tap goes through.
    EXPECT_ANY_THROW(screen.driver.Tap("BigWinFader"));
    screen.driver.StepSeconds(0.4f);
    screen.driver.Tap("BigWinFader");
    EXPECT_FALSE(screen.driver.Audio().IsPlaying(shell::AudioNames::SND_FIREWORKS_LOOP));
    // The amount reached at the tap is noted, because closing must freeze the count where it is
    // and not let it run on or jump to the total.
    const std::string stopped = screen.driver.Text("BigWinAmount");
    screen.driver.StepSeconds(0.8f);
    EXPECT_FLOAT_EQ(screen.driver.Get("BigWinFader").Alpha(), 0);
    EXPECT_EQ(screen.driver.Text("BigWinAmount"), stopped);
    // At 0.8 s the fade has finished but the overlay's own flag is still on; it is switched off
    // somewhat later, before 1.15 s.
    EXPECT_TRUE(screen.driver.Get("BigWinOverlay").ActiveSelf());
    screen.driver.StepSeconds(0.35f);
    EXPECT_FALSE(screen.driver.IsVisible("BigWinOverlay"));
}

TEST_F(BigWinOverlay, LeavingTheTableSilencesTheFireworks) {
    screen.driver.StepSeconds(1.5f);
    // The loop must be heard playing first, or the silence after the scene change would prove
    // nothing.
    ASSERT_TRUE(screen.driver.Audio().IsPlaying(shell::AudioNames::SND_FIREWORKS_LOOP));
    screen.driver.RegisterScene("Lobby", [](engine::Scene& scene) { scene.CreateRoot("Lobby"); });
    screen.driver.LoadScene("Lobby");
    EXPECT_FALSE(screen.driver.Audio().IsPlaying(shell::AudioNames::SND_FIREWORKS_LOOP));
}

// --- the place-your-bets hint ---

class PlaceYourBets : public ::testing::Test {
protected:
    PlaceYourBets() { screen.Open(); }

    engine::Node& Hint() { return screen.driver.Get("PlaceYourBetsText"); }
    float Y() { return Hint().LocalPosition().y; }
    // Gives the hint's fades and moves time to finish, so that the checks after it see resting
    // values.
    void Settle() { screen.driver.StepSeconds(0.6f); }

    LabelsScreen screen;
};

TEST_F(PlaceYourBets, FollowsThePickerThroughTheRound) {
    EXPECT_EQ(screen.driver.Text("PlaceYourBetsText"), "Place Your Bets");
    EXPECT_TRUE(screen.driver.IsVisible("PlaceYourBetsText"));
    EXPECT_FLOAT_EQ(Y(), 200);
    EXPECT_FLOAT_EQ(Hint().Alpha(), 1);

    screen.Context().Shared<DealButton>().OnPressedPreparation.Raise();
    Settle();
    EXPECT_FALSE(screen.driver.IsVisible("PlaceYourBetsText"));

    // Coming back after a payout puts the hint at the lower height of 90, not at the 200 it had
    // when the screen opened.
    screen.Context().Shared<ChipSelectionLogic>().OnPayoutHandled.Raise();
    Settle();
    EXPECT_TRUE(screen.driver.IsVisible("PlaceYourBetsText"));
    EXPECT_FLOAT_EQ(Y(), 90);
    // Already shown: the picker unfolding on its own does not move it.
    screen.Context().Shared<ChipNavigation>().OnShowManual.Raise();
    Settle();
    EXPECT_FLOAT_EQ(Y(), 90);

    // Pressing the picker lifts the visible hint to 200, and pressing the return layer brings it
    // back to 90, without hiding it in between.
    screen.Context().Shared<ChipNavigation>().OnPressed.Raise();
    Settle();
    EXPECT_FLOAT_EQ(Y(), 200);
    screen.Context().Shared<ChipNavigation>().OnReturnLayerPressedEvent.Raise();
    Settle();
    EXPECT_FLOAT_EQ(Y(), 90);
    EXPECT_FLOAT_EQ(Hint().Alpha(), 1);

    screen.Context().Shared<ChipNavigation>().OnHide.Raise();
    Settle();
    EXPECT_FALSE(screen.driver.IsVisible("PlaceYourBetsText"));
    // The same event left the hint at 90 while it was showing; from hidden it brings it back, and
    // at 200. The outcome depends on whether the hint is visible.
    screen.Context().Shared<ChipNavigation>().OnShowManual.Raise();
    Settle();
    EXPECT_FLOAT_EQ(Y(), 200);
}

TEST_F(PlaceYourBets, ShakesWhenADealFindsNoBet) {
    screen.Context().Shared<DealButton>().OnNoBetSet.Raise();
    float furthest = 0;
    for (int frame = 0; frame < 70; ++frame) {
        screen.driver.Step();
        // The largest offset is collected frame by frame, since the hint may be back at the centre
        // when the loop ends.
        furthest = std::max(furthest, std::abs(Hint().LocalPosition().x));
    }
    // Across a second, amount × sin(speed × t) reaches sin(1).
    EXPECT_NEAR(furthest, 0.84f, 0.01f);
    EXPECT_FLOAT_EQ(Y(), 200);
    EXPECT_FLOAT_EQ(Hint().Alpha(), 1);
}

// --- the tutorial arrow ---

TEST(TutorialArrowTest, ShowsForItsStepsAndBobsUntilTheNoteCovers) {
    LabelsScreen screen;
    screen.Open();
    auto* arrow = screen.driver.Get("TutorialArrow").GetBehaviour<TutorialArrow>();
    ASSERT_NE(arrow, nullptr);
    engine::Node& image = screen.driver.Get("TutorialArrowImage");
    // Read before the arrow is first shown, so it is the resting height from which the bobbing is
    // measured.
    const float rest = image.LocalPosition().y;
    EXPECT_FALSE(screen.driver.IsVisible("TutorialArrowImage"));
    // Step 3 is not one of the arrow's steps, so it stays hidden; step 7 below is.
    arrow->ShowForStep(3);
    EXPECT_FALSE(screen.driver.IsVisible("TutorialArrowImage"));

    arrow->ShowForStep(7);
    EXPECT_TRUE(screen.driver.IsVisible("TutorialArrowImage"));
    float lowest = rest;
    float highest = rest;
    for (int frame = 0; frame < 120; ++frame) {
        screen.driver.Step();
        lowest = std::min(lowest, image.LocalPosition().y);
        highest = std::max(highest, image.LocalPosition().y);
    }
    // The bobbing goes upward from the rest height: over the 120 frames the image does not dip
    // below it and peaks exactly 10 above.
    EXPECT_FLOAT_EQ(lowest, rest);
    EXPECT_FLOAT_EQ(highest, rest + 10);

    arrow->OnNotEnoughChipsNoteShown();
    EXPECT_FALSE(screen.driver.IsVisible("TutorialArrowImage"));
    // Hiding must also put the image back at rest; left in mid-bob, it would give the next showing
    // a shifted starting height.
    EXPECT_FLOAT_EQ(image.LocalPosition().y, rest);
}

}  // namespace
}  // namespace paigow::table
