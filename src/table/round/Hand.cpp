/*
 * Runs the seven cards of one hand through a round: InitHand takes the dealt cards, timed
 * sequences deal, flip and sweep them, taps or the house way mark the low hand, and the split
 * sends the cards to their final places. The player's and the dealer's hand share this code and
 * differ by isPlayer and the face-up setting. Shared events link the hand to the buttons, and a
 * pick made here comes back to the same hand as a house-way check. Deal, flip and sweep run on the
 * global runner under tracked handles, which CleanUp stops before the cards are dealt again.
 */
#include "table/round/Hand.h"

#include <algorithm>
#include <utility>

#include "engine/Node.h"
#include "engine/SequenceRunner.h"
#include "save/GlobalsAccessor.h"
#include "shell/GameSpeed.h"
#include "table/paytables/IPaysTableBonus.h"
#include "table/round/CardUI.h"
#include "table/round/Dealer.h"
#include "table/round/HouseWayButton.h"
#include "table/round/SplitButton.h"

namespace paigow::table {

namespace {
constexpr float DealMoveTime = 0.75f;
constexpr float DealPause = 0.1f;
// The last card has already flown for DealPause when this wait begins. Unscaled, it needs 0.65 s
// more and gets 0.85 s, so it has landed before the cards are parented to their slots.
constexpr float DealFinalWait = 0.1f + 0.75f;
constexpr float FlipTime = 0.2f;
constexpr float RepositionTime = 0.5f;
constexpr float ClearMoveTime = 0.5f;
constexpr float ClearPause = 0.01f;
}  // namespace

// Slot taps last from here to OnDestroy, unlike the event subscriptions, which OnDisable drops.
// The captured slot index doubles as the index into cards, so both lists must keep the same order.
void Hand::Awake() {
    for (std::size_t i = 0; i < cardHolders.size(); ++i) {
        if (cardHolders[i] == nullptr) continue;
        slotTaps.Add(cardHolders[i]->OnClick(), [this, i] { CardPressed(static_cast<int>(i)); });
    }
}

void Hand::OnEnable() {
    auto& split = shared<SplitButton>();
    if (isPlayer) {
        if (auto* payTable = context().Find<IPaysTableBonus>()) {
            subscriptions.Add(payTable->OnHighlightFortuneBonus(), [this] { HighlightOn(); });
        }
        subscriptions.Add(shared<HouseWayButton>().OnPressed, [this] { SelectHouseWay(); });
        // This hand raises the event itself after a pick changes, so the house-way check runs
        // inside that raise and reads the flags already updated.
        subscriptions.Add(shared<Hand>().OnHasSelectedHand,
                          [this](bool picked) { CheckIsHouseWay(picked); });
    }
    // The face-up dealer moves to its split places before the player sets.
    if (!isPlayer && FaceUpTable()) {
        subscriptions.Add(shared<Dealer>().OnFaceupEarlySplit,
                          [this] { TriggerCardRepositioning(); });
    } else {
        subscriptions.Add(split.OnPressed, [this] { TriggerCardRepositioning(); });
    }
    subscriptions.Add(split.OnPressed, [this] { LockCardsAfterSplit(); });
}

void Hand::OnDisable() {
    subscriptions.Clear();
}

void Hand::OnDestroy() {
    // The hand's animations run on the global runner, which outlives the table.
    StopGlobalSequences();
    slotTaps.Clear();
}

bool Hand::FaceUpTable() const {
    return context().Service<save::GlobalsAccessor>().IsFaceUpPaiGowPoker();
}

float Hand::AnimationTime(float seconds) const {
    return shell::GameSpeed(context()).GetAnimationTime(seconds);
}

// The order of the dealt cards becomes the slot order. The selected flags and their count are not
// reset here; that is left to CleanUp. combinationData also keeps its old value until the next
// Evaluate.
void Hand::InitHand(engine::Node& deck, std::vector<CardUI*> dealt) {
    deckHolder = &deck;
    cards = std::move(dealt);
    cardsSplit = false;
    if (isPlayer) {
        cards::CardList seven = CardsData();
        auto [bonusType, ids] = cards::CardCombination::CheckFortuneBonus(seven);
        fortuneBonusType = bonusType;
        glowList = ids.ToVector();
        fortuneBonusMultiplier = cards::CardCombinationData::GetFortuneBonusMultiplier(bonusType);
    }
    // Raised for both hands, so a listener hears it once for the player and once for the dealer.
    shared<Hand>().OnHandInitialized.Raise();
}

void Hand::RunGlobal(engine::Sequence sequence) {
    // Handles of finished sequences are dropped before a new one is added, so the list does not
    // grow from round to round. Without a global runner all old handles go.
    std::erase_if(globalSequences, [this](engine::SequenceHandle handle) {
        auto* global = context().Shared<engine::SequenceRunner>().instance;
        return global == nullptr || !global->IsSequenceRunning(handle);
    });
    const engine::SequenceHandle handle =
        engine::SequenceRunner::StartGlobalSequence(context(), std::move(sequence));
    if (handle) globalSequences.push_back(handle);
}

// A sequence stopped here does not reach its onFinished, so whatever step was chained to it does
// not follow.
void Hand::StopGlobalSequences() {
    for (engine::SequenceHandle handle : globalSequences) {
        engine::SequenceRunner::StopGlobalSequence(context(), handle);
    }
    globalSequences.clear();
}

engine::Sequence Hand::DealRoutine(Action onFinished) {
    const float moveTime = AnimationTime(DealMoveTime);
    const float pause = AnimationTime(DealPause);
    const float finalWait = AnimationTime(DealFinalWait);
    for (engine::Node* slot : cardHolders) slot->BringToFront();
    co_await engine::NextFrame{};
    const std::size_t count = std::min(cards.size(), cardHolders.size());
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vector3 target = cardHolders[i]->WorldPosition();
        // At zero animation time the cards are placed directly with no pause between them, so the
        // whole hand lands in the same frame.
        if (moveTime > 0) {
            cards[i]->MoveTo(target, moveTime);
            co_await engine::Seconds{pause};
        } else {
            cards[i]->node().SetWorldPosition(target);
        }
    }
    if (finalWait > 0) co_await engine::Seconds{finalWait};
    // Pick later finds a card's slot through its parent, so the cards must hang under their slots
    // before the player can tap them.
    for (std::size_t i = 0; i < count; ++i) cards[i]->node().SetParent(cardHolders[i], true);
    if (onFinished) onFinished();
}

void Hand::Deal(Action onFinished) {
    RunGlobal(DealRoutine(std::move(onFinished)));
}

engine::Sequence Hand::FlipRoutine(bool faceUp, Action onFinished) {
    const float t = AnimationTime(FlipTime);
    // The order is fixed before the first card turns. For the dealer it depends on the selected
    // flags, so the house way must be applied first; with no card selected the hand would simply
    // turn in slot order.
    std::vector<CardUI*> order;
    if (isPlayer) {
        order = cards;
    } else {
        // The dealer shows its high hand first, then its low hand.
        for (CardUI* card : cards)
            if (!card->CardData->CardSelected()) order.push_back(card);
        for (CardUI* card : cards)
            if (card->CardData->CardSelected()) order.push_back(card);
    }
    for (CardUI* card : order) {
        card->FlipCard(faceUp, t);
        co_await engine::Seconds{t};
    }
    // One more interval lets the last card finish turning before the callback: seven cards take 8
    // x 0.2 = 1.6 s unscaled.
    co_await engine::Seconds{t};
    if (onFinished) onFinished();
}

void Hand::Flip(bool faceUp, Action onFinished) {
    RunGlobal(FlipRoutine(faceUp, std::move(onFinished)));
}

engine::Sequence Hand::ClearRoutine(Action onFinished) {
    // With nothing to sweep the callback still runs, so the caller's chain goes on.
    if (cards.empty() || deckHolder == nullptr) {
        if (onFinished) onFinished();
        co_return;
    }
    const float moveTime = AnimationTime(ClearMoveTime);
    const float pause = AnimationTime(ClearPause);
    // The multiplier is applied once more to the sum, as the sweep always has.
    const float finalWait = AnimationTime(AnimationTime(ClearPause) + AnimationTime(ClearMoveTime));
    for (CardUI* card : cards) {
        card->node().SetParent(deckHolder, true);
        if (moveTime > 0) {
            card->MoveTo(deckHolder->WorldPosition(), moveTime);
            co_await engine::Seconds{pause};
            // Started after the pause, the turn comes 0.01 + 0.5 = 0.51 s after the card set off,
            // unscaled, when its flight is over. It runs as its own sequence so that the next card
            // need not wait for it.
            RunGlobal(TurnFaceDownLater(card->node().Ref(), moveTime));
        } else {
            card->node().SetWorldPosition(deckHolder->WorldPosition());
        }
    }
    if (finalWait > 0) co_await engine::Seconds{finalWait};
    if (onFinished) onFinished();
}

// Holds the card by reference object and looks it up again after the delay, because the node may
// be gone by then.
engine::Sequence Hand::TurnFaceDownLater(engine::NodeRef card, float delay) {
    co_await engine::Seconds{delay};
    if (engine::Node* alive = card.Get()) {
        if (auto* ui = alive->GetBehaviour<CardUI>()) ui->FlipCard(false, 0);
    }
}

void Hand::Clear(Action onFinished) {
    RunGlobal(ClearRoutine(std::move(onFinished)));
}

// Works at any moment of a round, even in the middle of an animation. The hand keeps its own list
// until the next InitHand, so a second call before that returns the same cards again.
std::vector<CardUI*> Hand::CleanUp() {
    // A sweep still running would carry on with the cards of the new deal.
    StopGlobalSequences();
    if (repositioning) StopSequence(std::exchange(repositioning, {}));
    ClearCardSelection();
    for (CardUI* card : cards) {
        // Any motion left over would pull the card away from the deck position set below.
        card->StopMotion();
        // A card the stopped sweep had already handed to the deck is still on
        // its way there: it must land on the deck as well.
        if (deckHolder != nullptr) {
            if (card->node().Parent() != deckHolder) card->node().SetParent(deckHolder, false);
            card->node().SetLocalPosition({0, 0, 0});
        }
        card->FlipCard(false, 0);
    }
    return cards;
}

// Raises no selection events, and leaves the last evaluation in place.
void Hand::ClearCardSelection() {
    for (CardUI* card : cards) card->CardData->UnselectCard();
    selectedCardsCount = 0;
}

// Toggles the flag, so the card must not be picked yet. The count is left to the caller, as it is
// in Unpick, because SelectHouseWay sets it once for the whole hand.
void Hand::Pick(CardUI& card) {
    if (engine::Node* slot = card.node().Parent()) slot->BringToFront();
    card.CardData->ToggleSelectedCard();
    card.ElevateCard(true);
}

void Hand::Unpick(CardUI& card) {
    if (engine::Node* slot = card.node().Parent()) slot->BringToFront();
    card.CardData->ToggleSelectedCard();
    card.ElevateCard(false);
}

void Hand::CardPressed(int index) {
    if (!isPlayer || cardsSplit) return;
    if (index < 0 || static_cast<std::size_t>(index) >= cards.size()) return;
    CardUI& card = *cards[static_cast<std::size_t>(index)];
    // A card that is still moving or not yet face up ignores the tap.
    if (card.cardInTransition || !card.cardRevealed) return;
    if (shared<Dealer>().IsForcePushedState) return;
    if (card.CardData->CardSelected()) {
        card.CardData->ToggleSelectedCard();
        card.ElevateCard(false);
        // Taking a card back is possible at any count, while adding one needs a free place, so
        // changing a full pick means releasing a card first.
        --selectedCardsCount;
    } else if (CanSelectCard()) {
        Pick(card);
        ++selectedCardsCount;
    }
    // Also reached when a third card is tapped: nothing changes, and the events for the standing
    // pick of two are raised again.
    RaiseSelectionEvents();
}

void Hand::RaiseSelectionEvents() {
    auto& events = shared<Hand>();
    if (selectedCardsCount == 2) {
        // Must come before the preview event, which passes on *combinationData.
        Evaluate();
        events.OnHandHasSelected2Card.Raise();
        events.OnPreviewHandSelection.Raise(*combinationData);
        events.OnHasSelectedHand.Raise(true);
    } else {
        events.OnHandNotSelected2Cards.Raise();
        events.OnHandHideCombination.Raise();
        events.OnHasSelectedHand.Raise(false);
    }
}

// Splits by the selected flags alone, so two cards must be selected before the call.
void Hand::Evaluate() {
    cards::CardList low = LowHand();
    cards::CardList high = HighHand();
    combinationData = cards::CardCombination::Check(low, high);
}

// Changes only the cards that differ from the house way. If cards 1 and 4 are picked and it wants
// 4 and 6, card 1 goes down, 4 stays and 6 comes up. Matching by GlobalId makes the result
// independent of the order in which the ids come back.
void Hand::SelectHouseWay() {
    if (cards.empty()) return;
    cards::CardList seven = CardsData();
    const cards::GlobalIdList ids = cards::CardCombination::HouseWay_GetLowHandCardIndices(seven);
    for (CardUI* card : cards) {
        const bool houseWayLow = ids.Contains(card->CardData->GlobalId());
        if (houseWayLow && !card->CardData->CardSelected()) Pick(*card);
        if (!houseWayLow && card->CardData->CardSelected()) Unpick(*card);
    }
    // Set outright, since Pick and Unpick leave the count alone.
    selectedCardsCount = 2;
    Evaluate();
    auto& events = shared<Hand>();
    events.OnPreviewHandSelection.Raise(*combinationData);
    events.OnHasSelectedHand.Raise(true);
}

void Hand::CheckIsHouseWay(bool has2CardsSelected) {
    isHouseWay = false;
    if (has2CardsSelected && !cards.empty()) {
        cards::CardList seven = CardsData();
        const cards::GlobalIdList ids =
            cards::CardCombination::HouseWay_GetLowHandCardIndices(seven);
        const cards::CardList low = LowHand();
        // Low hand and house way both hold two cards, so finding every house-way id in the low
        // hand proves them equal in any order. Ids are compared, not ranks: another card of the
        // same rank does not count.
        isHouseWay = std::all_of(ids.begin(), ids.end(), [&low](std::int32_t id) {
            return std::any_of(low.begin(), low.end(),
                               [id](const cards::CardPtr& c) { return c->GlobalId() == id; });
        });
    }
    // Raised with false for an incomplete pick too, which brings the house-way button back.
    shared<Hand>().OnSelectionHouseWayState.Raise(isHouseWay);
}

// The silent counterpart of SelectHouseWay: flags and evaluation change, but no card is raised, no
// event goes out and selectedCardsCount stays as it was.
void Hand::ApplyHouseWay() {
    if (cards.empty()) return;
    cards::CardList seven = CardsData();
    const cards::GlobalIdList ids = cards::CardCombination::HouseWay_GetLowHandCardIndices(seven);
    for (CardUI* card : cards) {
        const bool houseWayLow = ids.Contains(card->CardData->GlobalId());
        if (houseWayLow != card->CardData->CardSelected()) card->CardData->ToggleSelectedCard();
    }
    Evaluate();
}

void Hand::TriggerCardRepositioning() {
    if (repositioning) StopSequence(std::exchange(repositioning, {}));
    repositioning = StartSequence(RepositionRoutine());
}

// Fills the places in slot order. With slots 2 and 5 picked, these go to low places 0 and 1, and
// slots 0, 1, 3, 4 and 6 to high places 0 to 4.
engine::Sequence Hand::RepositionRoutine() {
    const float t = AnimationTime(RepositionTime);
    std::size_t low = 0;
    std::size_t high = 0;
    for (CardUI* card : cards) {
        const bool picked = card->CardData->CardSelected();
        const auto& places =
            picked ? finalPositions.lowHandPositions : finalPositions.highHandPositions;
        std::size_t& next = picked ? low : high;
        if (next < places.size() && places[next] != nullptr) {
            card->MoveTo(places[next]->WorldPosition(), t);
        }
        // Counted even when the place is missing, so the cards after it still get their own
        // places.
        ++next;
    }
    co_await engine::Seconds{t};
    // Only one of the two hands reports completion, so the next step starts once. On the regular
    // table that is the dealer's hand (false == false), on the face-up table the player's (true ==
    // true).
    const bool decidesNextStep = isPlayer == FaceUpTable();
    if (decidesNextStep) shared<Hand>().OnCardRepositioningComplete.Raise();
}

void Hand::HighlightOn() {
    for (CardUI* card : cards) {
        if (std::find(glowList.begin(), glowList.end(), card->CardData->GlobalId()) !=
            glowList.end()) {
            card->HighlightCard(true);
        }
    }
}

bool Hand::HasAceHighPaiGow() const {
    return combinationData && combinationData->highHandType == Type::AceHigh;
}

// Points into the member, so the next Evaluate changes what the caller sees.
const cards::CardCombinationData* Hand::CombinationData() const {
    return combinationData ? &*combinationData : nullptr;
}

// Builds a new list on each call, so a callee that reorders it leaves the slot order of the hand
// untouched.
cards::CardList Hand::CardsData() const {
    cards::CardList list;
    for (const CardUI* card : cards) list.push_back(card->CardData);
    return list;
}

cards::CardList Hand::LowHand() const {
    cards::CardList list;
    for (const CardUI* card : cards)
        if (card->CardData->CardSelected()) list.push_back(card->CardData);
    return list;
}

cards::CardList Hand::HighHand() const {
    cards::CardList list;
    for (const CardUI* card : cards)
        if (!card->CardData->CardSelected()) list.push_back(card->CardData);
    return list;
}

}  // namespace paigow::table
