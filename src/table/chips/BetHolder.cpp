/*
 * Runs one bet spot, taking its amount and the active spot from BetHandler instead of keeping its
 * own copy. Awake subscribes it to the table's events, which switch the touch area, move the
 * marker and refresh the amount. A tap raises a shared event that the spots compare with their own
 * type, so the marker moves from one to another without them knowing each other. A round's result
 * starts a counting sequence on the label, with its handle kept in counter.
 */
#include "table/chips/BetHolder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Audio.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "shell/HapticFeedbackController.h"
#include "shell/LerpHelper.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/ChipSelectionLogic.h"
#include "shell/CurrencyFormatter.h"
#include "table/chips/SpotArray.h"
#include "table/chips/X2Button.h"
#include "table/controls/DealButton.h"
#include "shell/GameSpeed.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

void BetHolder::Awake() {
    if (button != nullptr)
        buttonClick = engine::ScopedSubscription(button->OnClick(), [this] { ButtonPressed(); });
    // Start moves the marker to the play spot, so this state lasts only until then.
    ShowMask(BetHandler(context()).ActiveBetType() == type);
    Shared& spots = shared<BetHolder>();
    subscriptions.Add(spots.OnActivateActivityMask, [this] { MarkActive(); });
    // The spot is the round's stake from the accepted deal until the chips
    // are back from the payout.
    subscriptions.Add(shared<DealButton>().OnPressedPreparation, [this] {
        if (button != nullptr) button->SetInteractable(false);
    });
    subscriptions.Add(shared<DealButton>().OnPressed, [this] {
        if (button != nullptr) button->SetInteractable(false);
        ShowMask(false);
    });
    subscriptions.Add(shared<ChipSelectionLogic>().OnPayoutHandled, [this] {
        if (button != nullptr) button->SetInteractable(true);
    });
    subscriptions.Add(shared<BetHandler>().OnWinLose,
                      [this](const rules::WinLoseData& data) { OnWinLose(data); });
    subscriptions.Add(spots.OnBetHolderPressed, [this](Type pressed) {
        // Read before ShowMask changes it: the haptic pulse is meant for a change of spot, not for
        // tapping the marked one again. A spot without a mask counts as unmarked at every press.
        const bool wasMarked = activityMask != nullptr && activityMask->ActiveSelf();
        ShowMask(pressed == type);
        if (pressed == type && !wasMarked) {
            shell::HapticFeedbackController::TriggerFeedback(context(),
                                                             shell::iOSFeedbackType::ImpactLight);
        }
    });
    // A spot not offered here leaves before the amount subscriptions, but those made above stay.
    // It can therefore still receive a round's result, which ChipCounting turns away by checking
    // the hierarchy.
    if (!IsShownAtTable()) {
        node().SetActive(false);
        return;
    }
    RefreshValue();
    // When there is no change event for this type, the amount is refreshed only by the presses
    // subscribed below.
    if (engine::Event<double>* changed = BetHandler(context()).OnBetChanged(type))
        subscriptions.Add(*changed, [this](double amount) { SetValue(amount); });
    subscriptions.Add(shared<DealButton>().OnPressed, [this] { RefreshValue(); });
    subscriptions.Add(shared<ChipNavigation>().OnPressed, [this] { RefreshValue(); });
    subscriptions.Add(shared<X2Button>().OnPressed, [this] { RefreshValue(); });
}

void BetHolder::Start() {
    // Only the play spot raises these, so listeners hear the opening press once and not once per
    // spot.
    if (type == Type::Play) {
        Shared& spots = shared<BetHolder>();
        spots.OnBetHolderPressed.Raise(Type::Play);
        spots.OnInitialBetHolderPress.Raise();
    }
    // Each spot that starts writes the same value, so the order in which they start makes no
    // difference.
    BetHandler(context()).SetActiveBetType(Type::Play);
    ShowMask(type == Type::Play);
}

void BetHolder::OnDestroy() {
    // The handlers capture this spot while the events are shared, so they have to be dropped
    // before it goes.
    subscriptions.Clear();
    buttonClick.Reset();
}

void BetHolder::LateUpdate() {
    SetHolderWidth(false);
}

// The Regular table offers play and fortune bonus, FaceUp offers play and ace-high bonus, and any
// other mode offers all three.
bool BetHolder::IsShownAtTable() const {
    const rules::PaiGowPlayMode table = context().Service<save::GlobalsAccessor>().SelectedTable();
    if (type == Type::AceHighBonus) return table != rules::PaiGowPlayMode::Regular;
    if (type == Type::FortuneBonus) return table != rules::PaiGowPlayMode::FaceUp;
    return true;
}

double BetHolder::StoredBet() const {
    return BetHandler(context()).Bet(type);
}

void BetHolder::RefreshValue() {
    SetValue(StoredBet());
}

void BetHolder::ShowMask(bool shown) {
    if (activityMask != nullptr) activityMask->SetActive(shown);
}

void BetHolder::MarkActive() {
    ShowMask(BetHandler(context()).ActiveBetType() == type);
}

void BetHolder::ButtonPressed() {
    // Checked apart from the disabled touch area, since this method is public and can be called
    // directly.
    if (BetHandler(context()).BetsLocked()) return;
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    shared<BetHolder>().OnBetHolderPressed.Raise(type);
}

void BetHolder::SetValue(double amount) {
    if (value != nullptr) value->SetText(shell::CurrencyFormatter::Format(amount, true));
    // The frame is fitted one frame after the text is set. An inactive spot starts no sequence and
    // keeps its old width.
    if (IsActiveAndEnabled())
        StartSequence(shell::LerpHelper::CallAfterOneFrame([this] { SetHolderWidth(true); }));
}

float BetHolder::TextWidth() const {
    if (value == nullptr) return 0;
    // At a label height of 40, five characters need 110, so the frame stays at its minimum of 140;
    // eight need 176 and widen it.
    return static_cast<float>(value->PlainText().size()) * value->Size().y *
           characterWidthPerHeight;
}

void BetHolder::SetHolderWidth(bool force) {
    if (holderRect == nullptr) return;
    const float width = std::max(TextWidth(), holderMinWidth);
    const float current = holderRect->Size().x;
    // Unforced calls, made each frame, can only widen the frame, so it does not jitter while the
    // count runs. Shrinking takes a forced call.
    if (force || width > current) {
        holderRect->SetSize(width, holderRect->Size().y);
        if (value != nullptr) value->SetSize(width, value->Size().y);
    }
}

double BetHolder::Paid(const rules::WinLoseData& data, Type spot) {
    // The fields stand in the order of the Type values, 0 to 2; a new spot type needs its field at
    // the matching place. A spot with no entry counts as paid 0.
    static constexpr SpotArray<double rules::WinLoseData::*> returns{
        &rules::WinLoseData::play, &rules::WinLoseData::fortuneBonus,
        &rules::WinLoseData::aceHighBonus};
    const auto* paid = returns.Find(spot);
    return paid != nullptr ? data.*(*paid) : 0;
}

void BetHolder::OnWinLose(const rules::WinLoseData& data) {
    ChipCounting(StoredBet(), Paid(data, type));
}

void BetHolder::ChipCounting(double bet, double winLose) {
    if (!node().ActiveInHierarchy()) return;
    // A count still running would go on writing to the same label, so it is stopped before
    // anything new is shown.
    StopSequence(counter);
    counter = {};
    if (bet <= 0) {
        SetValue(0);
        return;
    }
    std::string_view colour = pushColor;
    double difference = 0;
    // The payment includes the stake. For a bet of 10, a payment of 25 gives a difference of 15
    // and counts 10 up to 25; a payment of 10 is a push with no difference; a payment of 0 gives
    // -10 and counts down to 0.
    if (winLose > bet) {
        colour = winColor;
        difference = winLose - bet;
    } else if (winLose < bet) {
        colour = loseColor;
        difference = -bet;
    }
    // The count runs at single precision, as the label always has.
    difference = static_cast<double>(static_cast<float>(difference));
    counter = StartSequence(CountRoutine(bet, difference, winLose, colour));
}

engine::Sequence BetHolder::CountRoutine(double bet, double difference, double paid,
                                         std::string_view colour) {
    // Built once and copied into the callback, which needs it on every step. The label keeps the
    // bet in front of the arrow while the number behind it runs.
    const std::string start = shell::CurrencyFormatter::Format(bet, true) +
                              "<color=" + std::string(colour) + ">" + std::string(arrowSprite);
    const bool up = difference >= 0;
    // Bound to a name first: g++ 12 destroys temporaries of a co_await
    // expression twice.
    engine::Sequence count = shell::LerpHelper::Interpolate(
        shell::GameSpeed(context()).GetAnimationTime(countDuration), shell::LerpEasing::EaseOut,
        [this, start, bet, difference, paid, up](float t) {
            double shown = bet + difference * static_cast<double>(t);
            // Stops the count at the payment. A bet of 10 that returns 4 heads for 0 but holds at
            // 4, and rounding to single precision cannot carry it past the amount paid.
            if (up ? shown > paid : shown < paid) shown = paid;
            if (value != nullptr)
                value->SetText(start + shell::CurrencyFormatter::Format(std::fabs(shown), true) +
                               "</color>");
        });
    co_await count;
    // Cleared at the end so that the next result does not try to stop a finished sequence.
    counter = {};
    SetHolderWidth(true);
}

}  // namespace paigow::table
