/*
 * Plays the table scene through a headless driver and records what the round announces. The
 * constructor registers the scene, writes table, balance and speed, and subscribes to the shared
 * events, all before Open loads the scene. From there a test stacks a deal, taps nodes by name,
 * and waits by stepping frames until a node shows or a listener has filled in the result. Events
 * gather in one list for the life of the object, and the name, time and count queries read that
 * list.
 */
#include "table/TableScreen.h"

#include <algorithm>
#include <stdexcept>

#include "cards/CardNotation.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "table/GameSceneBuilder.h"
#include "table/controls/DealButton.h"
#include "table/labels/CombinationLabel.h"
#include "table/round/BetHandler.h"
#include "table/round/CardFaces.h"
#include "table/round/CardUI.h"
#include "table/round/Dealer.h"
#include "table/round/Hand.h"
#include "table/round/SplitButton.h"

namespace paigow::table::test {

namespace {
// Long enough for a whole round at normal speed.
constexpr float MaxWaitSeconds = 20;
// The extra 0.05 s is about three frames at 60 a second, so the lift has ended even when its time
// does not fall on a whole frame.
constexpr float LiftSettle = CardUI::ElevateTime + 0.05f;

// Turns notation into the id that the stacked deal, the face sprites and the card objects' names
// all go by. Text that does not parse throws, so a typo cannot pass for a missing card.
std::int32_t IdOf(std::string_view card) {
    const cards::CardPtr parsed = cards::CardNotation::Parse(card);
    if (!parsed) throw std::invalid_argument("not a card: " + std::string(card));
    return parsed->GlobalId();
}
}  // namespace

TableScreen::TableScreen() : TableScreen(Options{}) {}

// Members are built in the order of their declaration, and options is declared before driver, so
// options.frameSeconds is already set when the driver reads it. Moving options below driver in the
// class would break that.
TableScreen::TableScreen(Options tableOptions)
    : options(tableOptions),
      driver(engine::HeadlessDriver::Options{.frameSeconds = options.frameSeconds}) {
    GameSceneBuilder::Register(driver.Scenes());
    Globals().SetSelectedTable(options.table);
    Globals().SetMoney(options.balance);
    shell::GameSpeed(Context()).SetCurrentSpeedType(options.speed);
    Listen();
}

save::GlobalsAccessor& TableScreen::Globals() {
    return Context().Service<save::GlobalsAccessor>();
}

// Throws while no dealer instance is registered, for instance when it is called before Open.
// PlayerHand and DealerHand go through here and fail the same way.
Dealer& TableScreen::TheDealer() {
    Dealer* dealer = Context().Shared<Dealer>().instance;
    if (dealer == nullptr) throw std::runtime_error("the table has no dealer");
    return *dealer;
}

Hand& TableScreen::PlayerHand() {
    return *TheDealer().PlayerHand;
}

Hand& TableScreen::DealerHand() {
    return *TheDealer().DealerHand;
}

void TableScreen::Open() {
    driver.LoadScene(GameSceneBuilder::SceneName);
    driver.StepSeconds(1.0f);
}

// Replaces any earlier stacked order with fourteen ids, the dealer's seven first. Each hand must
// parse to exactly seven cards. The duplicate search runs over the ids gathered so far, so it also
// catches a player's card that the dealer's seven already holds.
void TableScreen::StackNextDeal(std::string_view dealerSeven, std::string_view playerSeven) {
    auto& order = Context().Shared<Dealer>().debugDealOrder;
    order.clear();
    for (std::string_view seven : {dealerSeven, playerSeven}) {
        std::string error;
        const auto hand = cards::CardNotation::ParseHand(seven, error);
        if (!hand || hand->size() != 7) throw std::invalid_argument("not seven cards: " + error);
        for (const cards::CardPtr& card : *hand) {
            // A card named twice would be dealt once, and a card of the shuffle
            // would take the second place: the deal would hang on the shuffle.
            if (std::find(order.begin(), order.end(), card->GlobalId()) != order.end())
                throw std::invalid_argument("a card named twice in the stacked deal: " +
                                            std::string(seven));
            order.push_back(card->GlobalId());
        }
    }
}

void TableScreen::TapChip(int value) {
    driver.Tap("Chip_" + std::to_string(value));
}

void TableScreen::TapDeal() {
    driver.Tap("DealButton");
}

bool TableScreen::WaitForSplit() {
    return driver.StepUntil([this] { return driver.IsVisible("SplitButton"); }, MaxWaitFrames());
}

// Waits for the OnWinLose listener to fill in result. Nothing here clears result, so a test that
// plays another round resets it first, or this returns true at once.
bool TableScreen::WaitForResult() {
    return driver.StepUntil([this] { return result.has_value(); }, MaxWaitFrames());
}

// Searches by the picture on show, not by the card's identity: each child of a slot is asked for
// its face node, which must be active and carry the card's sprite. A card lying face down is
// therefore not found, and the call throws.
std::string TableScreen::SlotShowing(std::string_view card) const {
    const std::string face = CardFaces::FaceSprite(IdOf(card));
    for (int i = 0; i < Hand::CardCount; ++i) {
        const std::string path = "Canvas/Table/PlayerHand/CardHolder" + std::to_string(i);
        const engine::Node& slot = driver.Get(path);
        for (std::size_t c = 0; c < slot.ChildCount(); ++c) {
            const engine::Node* shown = slot.Child(c).FindChild(CardUI::FaceName);
            if (shown != nullptr && shown->ActiveInHierarchy() && shown->Image() == face) {
                return path;
            }
        }
    }
    throw std::runtime_error("no slot of the player shows " + std::string(card));
}

// The slot is looked up on every tap, since a card may have changed places since the last one.
// Stepping past the lift lets PickLowHand tap its second card with the first at rest.
void TableScreen::TapCard(std::string_view card) {
    driver.Tap(SlotShowing(card));
    driver.StepSeconds(LiftSettle);
}

void TableScreen::PickLowHand(std::string_view first, std::string_view second) {
    TapCard(first);
    TapCard(second);
}

void TableScreen::TapSplit() {
    driver.Tap("SplitButton");
}

// Goes by the id in the node's name, so unlike SlotShowing it does not need the face to be
// showing.
CardUI& TableScreen::CardObject(std::string_view card) {
    const std::string name = "Card" + std::to_string(IdOf(card));
    auto* ui = driver.Get(name).GetBehaviour<CardUI>();
    if (ui == nullptr) throw std::runtime_error(name + " is not a card object");
    return *ui;
}

// The difference in world height between the card and its parent: 0 when level with it, positive
// when raised.
float TableScreen::Lift(std::string_view card) {
    const engine::Node& object = CardObject(card).node();
    return object.WorldPosition().y - object.Parent()->WorldPosition().y;
}

std::vector<std::string> TableScreen::EventNames() const {
    std::vector<std::string> names;
    for (const Raised& raised : events) names.push_back(raised.name);
    return names;
}

// Starts the list afresh at every occurrence of first, so it begins with the latest one: A B A C
// asked since A gives A C. When first was never raised, the whole list comes back.
std::vector<std::string> TableScreen::EventNamesSince(std::string_view first) const {
    std::vector<std::string> names;
    for (const Raised& raised : events) {
        if (raised.name == first) names.clear();
        names.push_back(raised.name);
    }
    return names;
}

// Searches from the newest event back, so after several rounds it gives the time of the latest
// raise.
double TableScreen::TimeOf(std::string_view name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->name == name) return it->time;
    }
    throw std::runtime_error("never raised: " + std::string(name));
}

int TableScreen::Count(std::string_view name) const {
    int count = 0;
    for (const Raised& raised : events) count += raised.name == name ? 1 : 0;
    return count;
}

// Turns the wait into frames, so the limit is the same game time at any frame length: 20 s at 1/60
// s is about 1200 frames, at 1/30 s about 600.
int TableScreen::MaxWaitFrames() const {
    return static_cast<int>(MaxWaitSeconds / options.frameSeconds);
}

// Events of one frame may carry the same time, so their order is read from their place in the list
// and not from the time.
void TableScreen::Record(std::string_view name) {
    events.push_back({std::string(name), driver.GetApp().GetClock().Time()});
}

// The handlers capture this, so the object has to stay where it was built. listeners is declared
// after driver and is therefore destroyed before it.
void TableScreen::Listen() {
    auto& context = Context();
    auto& dealer = context.Shared<Dealer>();
    auto& bets = context.Shared<BetHandler>();
    auto& hand = context.Shared<Hand>();
    auto& split = context.Shared<SplitButton>();
    auto& deal = context.Shared<DealButton>();
    listeners.Add(deal.OnPressed, [this] { Record("DealButton.OnPressed"); });
    listeners.Add(dealer.OnRevealPlayerHand,
                  [this](const cards::CardCombinationData*) { Record("OnRevealPlayerHand"); });
    listeners.Add(dealer.OnPlayerHandRevealed, [this] { Record("OnPlayerHandRevealed"); });
    listeners.Add(dealer.OnPlayerHandUnlocked, [this] { Record("OnPlayerHandUnlocked"); });
    listeners.Add(dealer.OnFaceupEarlySplit, [this] { Record("OnFaceupEarlySplit"); });
    listeners.Add(dealer.OnDealerHighHandAcePaiGow, [this](const cards::CardCombinationData&) {
        Record("OnDealerHighHandAcePaiGow");
    });
    listeners.Add(dealer.OnRevealDealerHand,
                  [this](const cards::CardCombinationData&) { Record("OnRevealDealerHand"); });
    listeners.Add(dealer.OnPlayerPlayed,
                  [this](const cards::CardCombinationData&, const cards::CardCombinationData&) {
                      Record("OnPlayerPlayed");
                  });
    listeners.Add(context.Shared<CombinationLabel>().OnDealerPushPreparationFinished,
                  [this] { Record("CombinationLabel.OnDealerPushPreparationFinished"); });
    listeners.Add(dealer.OnForcePush, [this] { Record("OnForcePush"); });
    listeners.Add(dealer.OnCantDeal, [this] { Record("OnCantDeal"); });
    listeners.Add(split.OnPressed, [this] { Record("SplitButton.OnPressed"); });
    listeners.Add(split.OnTriggerTooltipWiggle, [this] { Record("OnTriggerTooltipWiggle"); });
    listeners.Add(hand.OnCardRepositioningComplete,
                  [this] { Record("Hand.OnCardRepositioningComplete"); });
    listeners.Add(hand.OnHandHasSelected2Card, [this] { Record("OnHandHasSelected2Card"); });
    // The data is copied, so a test can read the latest preview after the event has passed. labels
    // and result below are kept the same way.
    listeners.Add(hand.OnPreviewHandSelection, [this](const cards::CardCombinationData& data) {
        preview = data;
        Record("OnPreviewHandSelection");
    });
    listeners.Add(bets.OnWinLoseLabels, [this](const rules::WinLoseLabelData& data) {
        labels = data;
        Record("BetHandler.OnWinLoseLabels");
    });
    listeners.Add(bets.OnWinLose, [this](const rules::WinLoseData& data) {
        result = data;
        Record("BetHandler.OnWinLose");
    });
    listeners.Add(bets.OnWinLoseForcedPush, [this] { Record("BetHandler.OnWinLoseForcedPush"); });
    listeners.Add(bets.OnRoundFinished, [this] { Record("BetHandler.OnRoundFinished"); });
}

}  // namespace paigow::table::test
