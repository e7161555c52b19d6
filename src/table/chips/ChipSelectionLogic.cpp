/*
 * Moves chips between the picker stacks, the bet spots and the dealer in answer to events. A chip
 * press sends one chip to the active spot. A round result starts a coroutine that collects lost
 * chips, stacks winnings beside the bets, waits until every spot is flagged as stacked, sends the
 * chips back and unlocks betting. That coroutine then raises the rebet trigger, which this class
 * also listens to, and the old bets are laid out again or a reset is armed. Chips are borrowed
 * from pools, and their state and visibility decide when they may be lent again.
 */
#include "table/chips/ChipSelectionLogic.h"

#include <algorithm>
#include <string>
#include <utility>

#include "cards/RuleHandler.h"
#include "economy/INotEnoughCreditsPopup.h"
#include "economy/bucket/BucketHandler.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "shell/GameSpeed.h"
#include "shell/HapticFeedbackController.h"
#include "shell/IPrivacyHandler.h"
#include "shell/LerpHelper.h"
#include "table/chips/ChipChange.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/ChipStackHolder.h"
#include "table/chips/X2Button.h"
#include "table/controls/DealButton.h"
#include "table/controls/ParentObjectSetup.h"
#include "table/presentation/DealerAnimation.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

namespace {
using BetType = BetHolder::Type;
constexpr auto AllSpots = SpotArray<BetType>::Types;

enum class Reaction { Normal, Big, Huge };

// Serves even-money wins: the winnings mirror the chips lying on the spot, in the same
// bottom-first order, instead of being worked out from an amount.
std::vector<double> Denominations(const std::vector<ChipGameModule*>& chips) {
    std::vector<double> list;
    list.reserve(chips.size());
    for (const ChipGameModule* chip : chips) list.push_back(chip->moneyValue);
    return list;
}
}  // namespace

ChipSelectionLogic::StackState ChipSelectionLogic::StateOf(BetHolder::Type type) {
    // The values are matched to bet types by position, so they must stay in the spot order of
    // SpotArray.
    static constexpr SpotArray<StackState> states{StackState::Play, StackState::FortuneBonusBet,
                                                  StackState::AceHighBonusBet};
    const StackState* state = states.Find(type);
    return state != nullptr ? *state : StackState::Play;
}

int ChipSelectionLogic::SlideOf(double denomination) {
    const auto index = ChipContainerObject::IndexOf(denomination);
    // Hidden denominations come first in the index order, so this test must precede the
    // subtraction, which would otherwise go below zero.
    if (!index || *index < ChipContainerObject::HiddenDenominationCount) return -1;
    // The eighth denomination shown has offset 7: 7 / 5 puts it on slide 1, and PlaceOnSlide gives
    // 7 % 5 = 2, the third place there.
    return static_cast<int>(*index - ChipContainerObject::HiddenDenominationCount) / chipsPerSlide;
}

int ChipSelectionLogic::PlaceOnSlide(double denomination) {
    const auto index = ChipContainerObject::IndexOf(denomination);
    // A hidden or unknown denomination gives 0, the same as a real first place, so only SlideOf
    // can tell them apart.
    if (!index || *index < ChipContainerObject::HiddenDenominationCount) return 0;
    return static_cast<int>(*index - ChipContainerObject::HiddenDenominationCount) % chipsPerSlide;
}

void ChipSelectionLogic::Awake() {
    Shared& state = shared<ChipSelectionLogic>();
    state.instance = this;
    context().ProvideReference<IChipSelectionLogic>(*this);

    subscriptions.Add(shared<ChipGameModule>().OnChipPressed,
                      [this](double value) { InstructStackToMoveChip(value); });
    subscriptions.Add(shared<BetHandler>().OnWinLose,
                      [this](const rules::WinLoseData& data) { HandlePayout(data); });
    // PayoutSequence raises this event at its end, so a finished round leads straight into the
    // rebet.
    subscriptions.Add(state.OnTriggerRebetControl, [this] { RebetControl(); });
    subscriptions.Add(shared<X2Button>().OnPressed, [this] { X2Bet(); });
    subscriptions.Add(shared<shell::GameSpeed>().OnSpeedChange, [this] { SetWaitTimes(); });
}

void ChipSelectionLogic::OnDestroy() {
    subscriptions.Clear();
    // The pending reset is kept in the shared state and not in subscriptions, so clearing those
    // does not drop it.
    CancelPendingRebetReset(context());
    Shared& state = shared<ChipSelectionLogic>();
    // Both registrations are withdrawn only if they still name this object, so an instance that
    // has taken over since stays registered.
    if (state.instance == this) state.instance = nullptr;
    if (context().Find<IChipSelectionLogic>() == static_cast<IChipSelectionLogic*>(this))
        context().Remove<IChipSelectionLogic>();
}

void ChipSelectionLogic::Start() {
    // Comes before the layout is scheduled, because the chip moves read these durations.
    SetWaitTimes();
    BetHandler bets(context());
    if (Money() >= bets.PlayBet() + bets.FortuneBonusBet()) {
        StartSequence(shell::LerpHelper::CallAfterTwoFrames([this] { SetStartBet(); }));
    } else {
        bets.SetPlayBet(0);
        bets.SetFortuneBonusBet(0);
    }
    shared<DealerAnimation>().OnEnter.Raise();
}

double ChipSelectionLogic::Money() const {
    return context().Service<save::GlobalsAccessor>().Money();
}

// The coroutines read these fields when a wait or move begins, so a new game speed counts from the
// next step on and not for a wait already running.
void ChipSelectionLogic::SetWaitTimes() {
    const shell::GameSpeed speed(context());
    fadeDuration = speed.GetAnimationTime(baseFadeDuration);
    moveDuration = speed.GetAnimationTime(baseMoveDuration);
    waitTimeExtraLarge = speed.GetAnimationTime(baseWaitTimeExtraLarge);
    waitTimeLarge = speed.GetAnimationTime(baseWaitTimeLarge);
    waitTimeMedium = speed.GetAnimationTime(baseWaitTimeMedium);
    waitTimeSmall = speed.GetAnimationTime(baseWaitTimeSmall);
    waitTimeExtraSmall = speed.GetAnimationTime(baseWaitTimeExtraSmall);
}

std::vector<ChipGameModule*>& ChipSelectionLogic::ChipList(BetHolder::Type type) {
    if (Spot* spot = spots.Find(type)) return spot->chips;
    // Cleared at each request because callers get a writable reference and may have put chips into
    // it the last time.
    unknownSpotChips.clear();
    return unknownSpotChips;
}

std::vector<ChipGameModule*>& ChipSelectionLogic::RewardList(BetHolder::Type type) {
    if (Spot* spot = spots.Find(type)) return spot->rewards;
    unknownSpotChips.clear();
    return unknownSpotChips;
}

std::vector<ChipGameModule*>& ChipSelectionLogic::GetCurrentChipList() {
    return ChipList(BetHandler(context()).ActiveBetType());
}

engine::Node* ChipSelectionLogic::StackArea(BetHolder::Type type) const {
    const Spot* spot = spots.Find(type);
    return spot != nullptr ? spot->area.Get() : nullptr;
}

double ChipSelectionLogic::StackValue(BetHolder::Type type) {
    double sum = 0;
    for (const ChipGameModule* chip : ChipList(type)) sum += chip->moneyValue;
    return sum;
}

ChipStackHolder* ChipSelectionLogic::HandStack(double denomination) const {
    // The key is a double compared exactly, so look up a denomination as the table or the chip
    // holds it, not a value reached by arithmetic.
    auto it = chipHandStacks.find(denomination);
    return it == chipHandStacks.end() ? nullptr : it->second;
}

engine::Node* ChipSelectionLogic::ArrowArea(bool earlierSlide) const {
    const bool unfolded = shared<ChipNavigation>().isExtended;
    if (earlierSlide) return unfolded ? leftArrow.Get() : leftLowerArrow.Get();
    return unfolded ? rightArrow.Get() : rightLowerArrow.Get();
}

void ChipSelectionLogic::InstructStackToMoveChip(double denomination) {
    ChipStackHolder* stack = HandStack(denomination);
    engine::Node* area = StackArea(BetHandler(context()).ActiveBetType());
    if (stack == nullptr || area == nullptr) {
        context().GetLog().Warning("ChipSelectionLogic: no chip stack for " +
                                   ChipContainerObject::ValueName(denomination));
        return;
    }
    // The area and the list are both chosen by the active bet type, so the chip flies to the same
    // spot that records it.
    stack->MoveChipToStack(*area, GetCurrentChipList());
}

// Takes the top chip, since lists run bottom first, and returns its value, or 0 for an empty spot.
// The stored bet is not changed here. The chip leaves the list even when its denomination has no
// picker stack to fly to.
double ChipSelectionLogic::RemoveLastChipFromStack(BetHolder::Type type) {
    std::vector<ChipGameModule*>& list = ChipList(type);
    if (list.empty()) return 0;
    ChipGameModule* chip = list.back();
    list.pop_back();
    if (ChipStackHolder* stack = HandStack(chip->moneyValue)) stack->MoveChipToHandStack(*chip);
    chip->state = StackState::Hand;
    return chip->moneyValue;
}

void ChipSelectionLogic::MoveWholeStackToPlayer(std::vector<ChipGameModule*>& list) {
    const float rate = shared<ParentObjectSetup>().conversionRate;
    const int current = shared<ChipNavigation>().index;
    std::vector<ChipGameModule*> chips;
    // The spot's list is emptied before any chip flies, so a new layout on that spot starts at the
    // bottom even while old chips are still on their way.
    chips.swap(list);
    for (ChipGameModule* chip : chips) {
        ChipStackHolder* stack = HandStack(chip->moneyValue);
        // The Hand state alone does not free a chip: the pool also wants it hidden, so one still
        // visible in flight is not lent out again.
        chip->state = StackState::Hand;
        if (stack == nullptr) {
            chip->node().SetActive(false);
            continue;
        }
        const int slide = SlideOf(chip->moneyValue);
        engine::Node* area = nullptr;
        float x = 0;
        if (slide == current) {
            area = lowerBackTransition.Get();
            // The third place on the slide has PlaceOnSlide 2, so x is 87.5 * 2 = 175 times the
            // conversion rate.
            x = rate * nonExtendedChipOffset * static_cast<float>(PlaceOnSlide(chip->moneyValue));
        } else {
            // Chips the picker never shows have slide -1, which is below a current slide of 0 or
            // more, so they leave by the arrow for earlier slides.
            area = ArrowArea(slide < current);
        }
        if (area != nullptr) chip->node().SetParent(area, true);
        chip->TranslateToTargetPos(x, 0, moveDuration, true, true, &stack->node(), false, false);
    }
}

// The list is taken by value because the coroutine goes on after its caller has returned; a
// reference could dangle at the first wait.
engine::Sequence ChipSelectionLogic::MoveChangeListTo(std::vector<double> list,
                                                      BetHolder::Type type, bool fromHand) {
    const StackState spotState = StateOf(type);
    const int current = shared<ChipNavigation>().index;
    for (double denomination : list) {
        ChipStackHolder* stack = HandStack(denomination);
        engine::Node* area = StackArea(type);
        // The pool does not mark a chip as taken. It counts as free until its state changes below,
        // so no wait may come between this call and that change.
        ChipGameModule* chip = stack != nullptr ? stack->objectPooler.GetPooledObject() : nullptr;
        // A denomination without a stack, a free chip or an area is passed over, so the spot can
        // show less than the bet. The bet itself is not touched.
        if (chip == nullptr || area == nullptr) continue;
        const int slide = SlideOf(denomination);
        engine::Node* from = slide == current ? &stack->Anchor() : ArrowArea(slide < current);
        engine::Node& chipObject = chip->node();
        if (from != nullptr) chipObject.SetWorldPosition(from->WorldPosition());
        chipObject.SetParent(area, true);
        chipObject.BringToFront();
        std::vector<ChipGameModule*>& chips = ChipList(type);
        // Counted at each chip, so two lay-outs onto one spot stack up.
        const std::size_t index = chips.size();
        chips.push_back(chip);
        chip->state = spotState;
        chipObject.SetActive(true);
        chip->ShowShadow(index == 0);
        // Index 0 lies at -30, index 1 at -23 and index 9 at -30 + 7 * 9 = 33. Later chips are
        // also put at 33, so a tall bet does not grow further.
        chip->TranslateToTargetPos(0, StackHeight(index), moveDuration, false, false, nullptr,
                                   fromHand, false);
        co_await engine::Seconds{waitTimeExtraSmall};
    }
    // Chips start one short wait apart, so this last wait gives the final chip time to land before
    // the sequence ends.
    co_await engine::Seconds{moveDuration};
}

std::vector<double> ChipSelectionLogic::ChipsFor(double amount) const {
    const ChipChange::Change change = ChipChange::MakeChange(amount);
    std::vector<double> list = ChipChange::ConvertToList(change, maxChipsPerLayout);
    std::int64_t total = 0;
    for (const auto& entry : change) total += entry.second;
    // An amount that breaks into 250 chips yields a list of 200, and 250 > 200 logs the shortfall.
    // Only the display is cut; the amount stays as it was.
    if (static_cast<std::size_t>(total) > list.size()) {
        context().GetLog().Warning("ChipSelectionLogic: " + std::to_string(total) +
                                   " chips for one amount; laying out the largest " +
                                   std::to_string(list.size()));
    }
    return list;
}

void ChipSelectionLogic::StartLayout(double amount, BetHolder::Type type) {
    std::vector<double> list = ChipsFor(amount);
    // Callers pass spots without a bet as well; with no chips to lay out, no coroutine is started.
    if (list.empty()) return;
    StartSequence(MoveChangeListTo(std::move(list), type, true));
}

void ChipSelectionLogic::SetStartBet() {
    BetHandler bets(context());
    const double money = Money();
    // The table minimum can make this check fail although the one in Start passed. With a stored
    // bet of 0, a minimum of 5 and 3 credits, Start sees 3 >= 0, but here p is 5 and the play bet
    // becomes 1.
    const double p = std::max(bets.PlayBet(), cards::RuleHandler::GetMinimumPlayBet());
    if (money < p + bets.FortuneBonusBet()) {
        if (money >= p) {
            bets.SetFortuneBonusBet(0);
        } else {
            bets.SetPlayBet(money >= 1 ? 1 : 0);
        }
    }
    // Must follow the corrections above, because the layout reads the bets back from the handler.
    for (BetType type : AllSpots) StartLayout(bets.Bet(type), type);
    DealButton::IsRebetSet(context(), true);
}

void ChipSelectionLogic::RebetControl() {
    BetHandler bets(context());
    // Taken before either way of rebetting goes on: Rebet checks these copies against the balance
    // and lays the chips out from them.
    for (BetType type : AllSpots) spots[type].localBet = bets.Bet(type);
    if (context().Service<save::GlobalsAccessor>().AutoRebetOn()) {
        Rebet();
        return;
    }
    Shared& state = shared<ChipSelectionLogic>();
    state.OnPrepareRebet.Raise();
    // A listener left from an earlier round is removed first, so one chip press cannot run two
    // resets.
    CancelPendingRebetReset(context());
    auto& rebetPress = shared<ChipGameModule>().OnChipPressedRebet;
    // The listener captures the context and not this, as it is held in the shared state rather
    // than by this object.
    engine::Context& run = context();
    // The first chip pressed before a rebet starts a new bet from nothing.
    state.pendingRebetReset = engine::AddSingleCallListener(rebetPress, [&run] {
        // The single-call listener is used up by now, so its handle is dropped before a later
        // cancel could try to unsubscribe it.
        run.Shared<ChipSelectionLogic>().pendingRebetReset = {};
        BetHandler reset(run);
        reset.SetPlayBet(0);
        reset.SetFortuneBonusBet(0);
    });
}

void ChipSelectionLogic::Rebet() {
    BetHandler bets(context());
    if (bets.BetsLocked()) return;
    // The rebet is all or nothing. Bets of 8, 2 and 1 need 11 credits; with 10, all spots are
    // cleared instead of keeping the ones that would fit.
    if (Money() >= LocalBets()) {
        for (BetType type : AllSpots) StartLayout(spots[type].localBet, type);
        if (!context().Service<save::GlobalsAccessor>().AutoRebetOn())
            bets.SetPlayBet(spots[BetType::Play].localBet);
        return;
    }
    for (BetType type : AllSpots) {
        MoveWholeStackToPlayer(ChipList(type));
        // The copy is cleared along with the bet, so a later call to Rebet does not try the
        // unaffordable amount again.
        spots[type].localBet = 0;
    }
    for (BetType type : AllSpots) bets.SetBet(type, 0);
    ShowNotEnoughCredits();
}

// Static and given the context, so a pending reset can be dropped without having the instance at
// hand.
void ChipSelectionLogic::CancelPendingRebetReset(engine::Context& context) {
    Shared& state = context.Shared<ChipSelectionLogic>();
    if (!state.pendingRebetReset) return;
    context.Shared<ChipGameModule>().OnChipPressedRebet.Unsubscribe(state.pendingRebetReset);
    state.pendingRebetReset = {};
}

void ChipSelectionLogic::X2Bet() {
    BetHandler bets(context());
    // Doubling in a running round would change a stake already taken.
    if (bets.BetsLocked()) return;
    const double playBet = bets.PlayBet();
    const double fortuneBonusBet = bets.FortuneBonusBet();
    const double aceHighBonusBet = bets.AceHighBonusBet();
    // Only the play bet doubles, but the balance must cover all the bets as well as the extra
    // stake: play 10 and fortune 5 need 10 + 5 + 0 + 10 = 25.
    if (Money() < playBet + fortuneBonusBet + aceHighBonusBet + playBet) {
        ShowNotEnoughCredits();
        return;
    }
    // Without the flag the whole bet is laid out, with the play spot at double. With it, the play
    // chips count as already lying there, so a bet of 10 gets just 10 more.
    if (!shared<DealButton>().manualRebetIsBetSet) {
        DealButton::IsRebetSet(context(), true);
        StartLayout(fortuneBonusBet, BetType::FortuneBonus);
        StartLayout(aceHighBonusBet, BetType::AceHighBonus);
        StartLayout(playBet * 2, BetType::Play);
    } else {
        StartLayout(playBet, BetType::Play);
    }
    bets.SetPlayBet(playBet * 2);
    if (!context().Service<save::GlobalsAccessor>().AutoRebetOn()) bets.SetPlayBet(playBet * 2);
}

void ChipSelectionLogic::ShowNotEnoughCredits() {
    if (auto* popup = context().Find<economy::INotEnoughCreditsPopup>()) popup->Show();
}

void ChipSelectionLogic::HandlePayout(const rules::WinLoseData& data) {
    PayoutReaction(data);
    // One payout at a time: a second result must not fight the first over the chips.
    StopSequence(payoutSequence);
    payoutSequence = StartSequence(PayoutSequence(data));
}

// Chooses sound, haptics and dealer animation for a result; no chips move here. The bonus tiers
// are tried first and return early, so a big win does not also play the ordinary win sound.
void ChipSelectionLogic::PayoutReaction(const rules::WinLoseData& data) {
    // What comes back per credit wagered: a total of 30 on a wager of 10 gives 3. A wager of 0
    // gives 0, which avoids the division and reaches no bonus tier.
    const double x = data.totalWager > 0 ? data.total / data.totalWager : 0;
    const auto fortuneBonusType = static_cast<int>(data.fortuneBonusType);
    const auto aceHighBonusType = static_cast<int>(data.aceHighBonusType);
    Reaction reaction = Reaction::Normal;
    // The ace-high bonus is looked at only when the fortune bonus paid nothing. The two rankings
    // run in opposite directions: high fortune types and low ace-high types are the strong ones.
    // Fortune type 22 is Huge at x = 12 but only Big at x = 4.
    if (data.fortuneBonus > 0) {
        if (x >= 10 && fortuneBonusType > 21) {
            reaction = Reaction::Huge;
        } else if (x >= 3 && fortuneBonusType > 15) {
            reaction = Reaction::Big;
        }
    } else if (data.aceHighBonus > 0) {
        if (x >= 10 && aceHighBonusType <= 1) {
            reaction = Reaction::Huge;
        } else if (x >= 3 && aceHighBonusType < 3) {
            reaction = Reaction::Big;
        }
    }

    engine::Audio& audio = context().GetAudio();
    const auto sfx = shell::AudioNames::SfxCategory;
    auto& dealerFigure = shared<DealerAnimation>();
    using shell::iOSFeedbackType;
    if (reaction != Reaction::Normal) {
        const bool huge = reaction == Reaction::Huge;
        audio.Play(
            huge ? shell::AudioNames::SND_BIG_WIN : shell::AudioNames::SND_PAIRPLUS_ANTE_BONUS, sfx,
            false);
        shell::HapticFeedbackController::TriggerFeedback(
            context(), huge ? iOSFeedbackType::Success : iOSFeedbackType::ImpactHeavy);
        dealerFigure.OnHugeWin.Raise();
        dealerFigure.OnAfterGame.Raise(2);
        return;
    }
    // A bonus can turn a lost hand into a gain: 20 back on a wager of 15 gives x of about 1.33 and
    // is shown as a win even if the dealer won.
    const bool won = data.type == rules::WinLoseType::PlayerWin || x > 1;
    if (won) {
        audio.Play(shell::AudioNames::SND_GAME_UI_WIN, sfx, false);
        shell::HapticFeedbackController::TriggerFeedback(context(), iOSFeedbackType::ImpactMedium);
        dealerFigure.OnWin.Raise();
        dealerFigure.OnAfterGame.Raise(2);
        return;
    }
    audio.Play(shell::AudioNames::SND_GAME_UI_LOSE, sfx, false);
    if (data.type == rules::WinLoseType::DealerWin || data.type == rules::WinLoseType::Push)
        dealerFigure.OnAfterGame.Raise(0);
}

void ChipSelectionLogic::MarkStacked(BetHolder::Type type) {
    if (Spot* spot = spots.Find(type)) spot->stacked = true;
}

bool ChipSelectionLogic::AllStacked() const {
    // Polled by the payout's Until condition, so a spot whose flag is never set would keep betting
    // locked.
    return std::all_of(spots.begin(), spots.end(), [](const Spot& spot) { return spot.stacked; });
}

double ChipSelectionLogic::LocalBets() const {
    double sum = 0;
    for (const Spot& spot : spots) sum += spot.localBet;
    return sum;
}

// The result is copied into the coroutine, since the event's reference need not outlive the first
// wait.
engine::Sequence ChipSelectionLogic::PayoutSequence(rules::WinLoseData data) {
    co_await engine::Seconds{waitTimeLarge};

    BetHandler bets(context());
    // Must come before the sequences below start, because a spot with nothing to pay sets its flag
    // straight away.
    for (Spot& spot : spots) spot.stacked = false;
    for (BetType type : AllSpots) {
        // The paid amount includes the stake. For a bet of 10, paid 0 sends the chips to the
        // dealer, paid 10 leaves them lying, and paid 20 adds 10 in winnings.
        const SpotPayout spot{type, bets.Bet(type), BetHolder::Paid(data, type)};
        if (spot.paid < spot.bet) StartSequence(LostSequence(spot.type));
        StartSequence(RewardSequence(spot));
    }

    engine::Until stacked{[this] { return AllStacked(); }};
    co_await stacked;
    shared<ChipSelectionLogic>().OnWinsStacked.Raise();
    co_await engine::Seconds{waitTimeExtraLarge};

    for (BetType type : AllSpots) {
        // A lost spot has already given its chips to LostSequence, so its list is empty and they
        // are not sent to the player as well.
        MoveWholeStackToPlayer(ChipList(type));
        MoveWholeStackToPlayer(RewardList(type));
    }
    if (data.total > 0) {
        context().GetAudio().Play(shell::AudioNames::SND_CHIP_TAKE_MULTI,
                                  shell::AudioNames::SfxCategory, false);
    }
    co_await engine::Seconds{data.type == rules::WinLoseType::DealerWin ? waitTimeSmall
                                                                        : waitTimeLarge};

    // Betting opens again: the stake of this round has been paid out.
    BetHandler(context()).UnlockBets();
    Shared& state = shared<ChipSelectionLogic>();
    state.OnPayoutHandled.Raise();
    state.OnCheckForSpecialDeal.Raise();
    // Has to come after UnlockBets, because Rebet returns without doing anything while the bets
    // are locked.
    state.OnTriggerRebetControl.Raise();
    AskForPrivacyConsent();
    // A bucket that filled during this round is offered once the chips are paid.
    if (auto* bucket = context().Find<economy::BucketHandler>()) bucket->PayoutHandled();
}

void ChipSelectionLogic::AskForPrivacyConsent() {
    auto* privacy = context().Find<shell::IPrivacyHandler>();
    if (privacy == nullptr) return;
    const auto& globals = context().Service<save::GlobalsAccessor>();
    if (globals.PlayedHands() < ConsentPromptPlayedHands || !globals.UserWithinEU()) return;
    // Any saved state other than NotAsked ends here, so a player who has answered is not asked
    // again.
    if (privacy->GetSavedUserConsentState() != shell::IPrivacyHandler::UserConsentStates::NotAsked)
        return;
    privacy->ShowGDPRPopup(false, false);
}

engine::Sequence ChipSelectionLogic::LostSequence(BetHolder::Type type) {
    std::vector<ChipGameModule*> lost;
    // Taking the chips off the spot at once keeps the later sweep back to the player from picking
    // them up too.
    lost.swap(ChipList(type));
    // The lists run bottom first, so after reversing them the top chip leaves first.
    std::reverse(lost.begin(), lost.end());
    engine::Node* dealerArea = dealer.Get();
    // A bet too small for any chip has nothing to fly; the spot must not
    // keep the payout waiting for it.
    if (lost.empty() || dealerArea == nullptr) {
        for (ChipGameModule* chip : lost) chip->state = StackState::Hand;
        MarkStacked(type);
        co_return;
    }
    context().GetAudio().Play(shell::AudioNames::SND_CHIP_TAKE_MULTI,
                              shell::AudioNames::SfxCategory, false);
    for (ChipGameModule* chip : lost) {
        engine::Node& chipObject = chip->node();
        // While a chip is in this state the pool will not lend it, even once it is hidden. It
        // becomes free when the state returns to Hand at the end.
        chip->state = StackState::Dealer;
        chipObject.SetParent(dealerArea, true);
        chipObject.SendToBack();
        // Once at the dealer the chip is hidden and goes back to its pool.
        ChipStackHolder* stack = HandStack(chip->moneyValue);
        chip->TranslateToTargetPos(0, 0, moveDuration, false, true,
                                   stack != nullptr ? &stack->node() : nullptr, false, true);
        co_await engine::Seconds{waitTimeExtraSmall};
    }
    // The chips leave one after another, so the arrival of the last one stands for the whole
    // stack.
    ChipGameModule* last = lost.back();
    engine::Until arrived{[last] { return !last->moving; }};
    co_await arrived;
    for (ChipGameModule* chip : lost) chip->state = StackState::Hand;
    MarkStacked(type);
}

engine::Sequence ChipSelectionLogic::RewardSequence(SpotPayout spot) {
    std::vector<double> rewards;
    const std::vector<ChipGameModule*>& chips = ChipList(spot.type);
    if (spot.type == BetType::Play) {
        // Even money copies the chips on the spot, so both stacks look alike. Other wins are
        // changed afresh from the profit: a bet of 10 paid 25 lays out 15.
        if (spot.paid == spot.bet * 2) {
            rewards = Denominations(chips);
        } else if (spot.paid > spot.bet) {
            rewards = ChipsFor(spot.paid - spot.bet);
        }
    } else if (spot.paid > spot.bet * 2) {
        rewards = ChipsFor(spot.paid - spot.bet);
    } else if (spot.paid == spot.bet * 2 && spot.paid != 0) {
        rewards = Denominations(chips);
    }
    engine::Node* area = StackArea(spot.type);
    engine::Node* dealerArea = dealer.Get();
    // With nothing to lay out or nowhere to put it, the spot counts as done at once, so the payout
    // does not wait for it.
    if (rewards.empty() || area == nullptr || dealerArea == nullptr) {
        MarkStacked(spot.type);
        co_return;
    }

    for (ChipGameModule* chip : chips) {
        const engine::Vector3 p = chip->node().LocalPosition();
        // The bet moves 30 to the left and the winnings land 30 to the right, so the stacks stand
        // 60 apart. Keeping p.y preserves each chip's height in its stack.
        chip->TranslateToTargetPos(-stackDistanceToEachOther, p.y, moveDuration, false, false,
                                   nullptr, false, false);
    }
    // Can start before any reward chip exists: the watcher searches the rewards list, and an empty
    // list simply keeps it waiting.
    if (spot.type == BetType::Play) StartSequence(WatchPlayReward(rewards.back()));

    std::vector<ChipGameModule*>& rewardChips = RewardList(spot.type);
    for (double denomination : rewards) {
        ChipStackHolder* stack = HandStack(denomination);
        ChipGameModule* chip = stack != nullptr ? stack->objectPooler.GetPooledObject() : nullptr;
        if (chip == nullptr) continue;
        const std::size_t index = rewardChips.size();
        rewardChips.push_back(chip);
        chip->state = StateOf(spot.type);
        engine::Node& chipObject = chip->node();
        chipObject.SetWorldPosition(dealerArea->WorldPosition());
        chipObject.SetParent(area, true);
        chipObject.BringToFront();
        chipObject.SetActive(true);
        chip->ShowShadow(index == 0);
        chip->TranslateToTargetPos(stackDistanceToEachOther, StackHeight(index), moveDuration,
                                   false, false, nullptr, false, false);
        // A bonus spot counts as done when its first chip sets off, so the payout does not wait
        // for the rest of that stack; the play spot waits for a landing.
        if (spot.type != BetType::Play) MarkStacked(spot.type);
        co_await engine::Seconds{waitTimeExtraSmall};
    }
    // The play spot is done when its winnings have arrived (WatchPlayReward);
    // a stack that could not be built must not hold the payout up.
    if (spot.type != BetType::Play || rewardChips.empty()) MarkStacked(spot.type);
}

// Looks for the value and not for one particular chip. For winnings laid out as 5, 1, 1 the first
// 1 to land ends the wait, though the second may still be flying.
engine::Sequence ChipSelectionLogic::WatchPlayReward(double lastDenomination) {
    engine::Until arrived{[this, lastDenomination] {
        const std::vector<ChipGameModule*>& rewards = spots[BetType::Play].rewards;
        return std::any_of(
            rewards.begin(), rewards.end(), [lastDenomination](const ChipGameModule* chip) {
                // Not moving only says that a chip is at rest; HasArrived adds that it rests at
                // its target.
                return chip->moneyValue == lastDenomination && !chip->moving && chip->HasArrived();
            });
    }};
    co_await arrived;
    MarkStacked(BetType::Play);
}

}  // namespace paigow::table
