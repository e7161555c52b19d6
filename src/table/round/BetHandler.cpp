/*
 * Keeps the bets in the key-value store, charges the stake at the deal and turns a finished round
 * into a result. A handler is built from a context alone; the active spot, the lock, the events
 * and the subscriptions live in the context's shared state, so the short-lived handlers made
 * inside the listeners act on the same data. After AddListeners, a deal leads to OnDeal, which
 * takes the stake and records the round, and later OnPlay or HandleForcePush works out the returns
 * and passes them to Finish. The returns are announced through events here, not added to the
 * balance.
 */
#include "table/round/BetHandler.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "economy/FirebaseEventCreator.h"
#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/KeyValueTransaction.h"
#include "engine/Log.h"
#include "rules/Settlement.h"
#include "save/GlobalsAccessor.h"
#include "save/InterruptedRound.h"
#include "save/InvariantText.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/IChipSelectionLogic.h"
#include "table/chips/IX2Button.h"
#include "table/chips/SpotArray.h"
#include "table/controls/DealButton.h"
#include "table/round/Dealer.h"
#include "table/round/IDealer.h"
#include "table/round/IHand.h"

namespace paigow::table {

namespace {

using Type = cards::CardCombination::Type;
using AceHighBonusType = cards::CardCombination::AceHighBonusType;

// Gives null when the context has no dealer, so callers check the hand before using it.
IHand* PlayerHand(engine::Context& context) {
    auto* dealer = context.Find<IDealer>();
    return dealer != nullptr ? dealer->GetPlayerHand() : nullptr;
}

IHand* DealerHand(engine::Context& context) {
    auto* dealer = context.Find<IDealer>();
    return dealer != nullptr ? dealer->GetDealerHand() : nullptr;
}

// A missing hand, or one without combination data, reads as Type::None.
Type HighHandType(const IHand* hand) {
    const cards::CardCombinationData* data = hand != nullptr ? hand->CombinationData() : nullptr;
    return data != nullptr ? data->highHandType : Type::None;
}

// The GlobalIds of the hand's seven cards in slot order; false without them.
bool DealtCards(const IHand* hand, save::InterruptedRoundRecord::Cards& ids) {
    // On false the ids may be partly filled, for example when the fourth card is missing, so the
    // caller must not use them then.
    if (hand == nullptr) return false;
    const cards::CardList cards = hand->CardsData();
    if (cards.size() != ids.size()) return false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!cards[i]) return false;
        ids[i] = cards[i]->GlobalId();
    }
    return true;
}

bool HandHoldsJoker(const IHand* hand) {
    if (hand == nullptr) return false;
    const cards::CardList cards = hand->CardsData();
    return std::any_of(cards.begin(), cards.end(),
                       [](const cards::CardPtr& card) { return card && card->IsJoker(); });
}

}  // namespace

BetHandler::BetHandler(engine::Context& runContext) : context(runContext) {}

BetHandler::Shared& BetHandler::SharedState() const {
    return context.Shared<BetHandler>();
}

save::GlobalsAccessor& BetHandler::Globals() const {
    return context.Service<save::GlobalsAccessor>();
}

rules::PaiGowPlayMode BetHandler::Table() const {
    return Globals().SelectedTable();
}

namespace {

// Where each spot's bet is kept, the event a change raises, and the table
// that does not offer it (the bet reads 0 there and its stored amount waits
// for that table to be chosen again).
struct StoredBet {
    std::string_view key;
    engine::Event<double> BetHandler::Shared::*changed;
    std::optional<rules::PaiGowPlayMode> hiddenAt;
};

// Play is hidden nowhere, Fortune Bonus reads 0 at the face-up table and Ace-High Bonus reads 0 at
// the regular one.
const SpotArray<StoredBet> StoredBets{
    {BetHandler::PlayBetKey, &BetHandler::Shared::OnPlayBetChanged, std::nullopt},
    {BetHandler::FortuneBonusBetKey, &BetHandler::Shared::OnFortuneBonusBetChanged,
     rules::PaiGowPlayMode::FaceUp},
    {BetHandler::AceHighBonusBetKey, &BetHandler::Shared::OnAceHighBonusBetChanged,
     rules::PaiGowPlayMode::Regular},
};

}  // namespace

// Bets travel with the cloud save, so a stored text is outside input: anything
// but a finite amount of zero or more would let the stake add chips or spread
// NaN into the balance.
double BetHandler::ReadBet(std::string_view key, engine::Event<double>& changed) const {
    // A bet that was never stored reads as "0", which is a valid amount and causes no write.
    const std::string text = context.Store().GetString(key, "0");
    const std::optional<double> amount = save::InvariantText::ParseDouble(text);
    if (amount && std::isfinite(*amount) && *amount >= 0) return *amount;
    // Replaces the bad text, such as "abc" or "-5", so that later reads succeed. This means that
    // reading a bet can raise its change event.
    WriteBet(key, changed, 0);
    return 0;
}

void BetHandler::WriteBet(std::string_view key, engine::Event<double>& changed,
                          double value) const {
    // Stored before the event is raised, so a listener that reads the bet back gets the new value
    // and does not set off another repair.
    context.Store().SetString(key, save::InvariantText::FormatDouble(value));
    changed.Raise(value);
}

double BetHandler::Bet(BetHolder::Type type) const {
    const StoredBet* stored = StoredBets.Find(type);
    // A hidden bet returns before the store is read, which leaves its stored amount as it was.
    if (stored == nullptr || (stored->hiddenAt && Table() == *stored->hiddenAt)) return 0;
    return ReadBet(stored->key, SharedState().*(stored->changed));
}

// The event belongs to the shared state and outlasts this handler. It is given even at a table
// that hides the bet; a type without an entry gives null.
engine::Event<double>* BetHandler::OnBetChanged(BetHolder::Type type) const {
    const StoredBet* stored = StoredBets.Find(type);
    return stored != nullptr ? &(SharedState().*(stored->changed)) : nullptr;
}

void BetHandler::SetBet(BetHolder::Type type, double value) const {
    // A type without an entry is ignored: nothing is stored and no event is raised.
    if (const StoredBet* stored = StoredBets.Find(type))
        WriteBet(stored->key, SharedState().*(stored->changed), value);
}

double BetHandler::PlayBet() const {
    return Bet(BetHolder::Type::Play);
}
double BetHandler::FortuneBonusBet() const {
    return Bet(BetHolder::Type::FortuneBonus);
}
double BetHandler::AceHighBonusBet() const {
    return Bet(BetHolder::Type::AceHighBonus);
}
void BetHandler::SetPlayBet(double value) const {
    SetBet(BetHolder::Type::Play, value);
}
void BetHandler::SetFortuneBonusBet(double value) const {
    SetBet(BetHolder::Type::FortuneBonus, value);
}
void BetHandler::SetAceHighBonusBet(double value) const {
    SetBet(BetHolder::Type::AceHighBonus, value);
}

BetHolder::Type BetHandler::ActiveBetType() const {
    return SharedState().ActiveBetType;
}

void BetHandler::SetActiveBetType(BetHolder::Type type) const {
    SharedState().ActiveBetType = type;
}

bool BetHandler::BetsLocked() const {
    return SharedState().betsLocked;
}

// The lock stops presses on spots and chips. SetBet does not look at it, so code that sets a bet
// directly still gets through.
void BetHandler::LockBets() const {
    SharedState().betsLocked = true;
}

void BetHandler::UnlockBets() const {
    SharedState().betsLocked = false;
}

double BetHandler::CurrentDealCosts() const {
    // Counts the side bet that the table offers: a play bet of 10 with an Ace-High Bonus of 5
    // costs 15 here, whatever is stored for the Fortune Bonus.
    if (Table() == rules::PaiGowPlayMode::FaceUp) return PlayBet() + AceHighBonusBet();
    return PlayBet() + FortuneBonusBet();
}

bool BetHandler::CanDeal() const {
    // A cost equal to the balance is allowed. No bet at all costs 0 and passes too, so this does
    // not tell whether a bet has been placed.
    return CurrentDealCosts() <= Globals().Money();
}

void BetHandler::AddListeners(const ListenerSources& sources) const {
    engine::SubscriptionSet& listeners = SharedState().listeners;
    // Dropping the old subscriptions first makes a second call replace them. With two deal
    // listeners, one deal would charge the stake twice.
    listeners.Clear();
    // The lambdas hold the context rather than this handler, which may be gone when an event
    // fires. Capturing a reference by reference binds to the context itself, not to this local, so
    // the context must outlive the subscriptions.
    engine::Context& run = context;
    // Sources left null are skipped, so a caller can connect just some of the events.
    if (sources.onForcePush != nullptr)
        listeners.Add(*sources.onForcePush, [&run] { BetHandler(run).HandleForcePush(); });
    if (sources.onPlayerPlayed != nullptr) {
        listeners.Add(*sources.onPlayerPlayed,
                      [&run](const CombinationData& player, const CombinationData& dealer) {
                          BetHandler(run).OnPlay(player, dealer);
                      });
    }
    if (sources.onDealPressed != nullptr)
        listeners.Add(*sources.onDealPressed, [&run] { BetHandler(run).OnDeal(); });
    if (sources.onBetHolderPressed != nullptr) {
        listeners.Add(*sources.onBetHolderPressed,
                      [&run](BetHolder::Type type) { BetHandler(run).OnBetHolderPressed(type); });
    }
    if (sources.onChipPressed != nullptr) {
        listeners.Add(*sources.onChipPressed,
                      [&run](double value) { BetHandler(run).OnChipPressed(value); });
    }
}

void BetHandler::AddListeners() const {
    ListenerSources sources;
    sources.onForcePush = &context.Shared<Dealer>().OnForcePush;
    sources.onPlayerPlayed = &context.Shared<Dealer>().OnPlayerPlayed;
    sources.onDealPressed = &context.Shared<DealButton>().OnPressed;
    sources.onBetHolderPressed = &context.Shared<BetHolder>().OnBetHolderPressed;
    sources.onChipPressed = &context.Shared<ChipGameModule>().OnChipPressed;
    AddListeners(sources);
}

// The table is going: a round cut short there must not leave the next visit
// unable to bet.
void BetHandler::RemoveListeners() const {
    SharedState().listeners.Clear();
    // Clearing the listeners does not touch the lock, which lives on in the shared state and has
    // to be released separately.
    UnlockBets();
}

// The stake and the round it pays for are saved together: a game that stops
// before the payout finds the round at its next start and settles it.
void BetHandler::OnDeal() const {
    save::InterruptedRoundRecord round;
    round.table = Table();
    round.bankerChipPosition = Globals().LastBankerChipPosition();
    round.playBet = PlayBet();
    round.fortuneBonusBet = FortuneBonusBet();
    round.aceHighBonusBet = AceHighBonusBet();
    // Both hands must hold a full set of cards. Otherwise the stake is still taken, but no round
    // record is written, as it could not be settled from its cards.
    const bool dealt = DealtCards(PlayerHand(context), round.playerCards) &&
                       DealtCards(DealerHand(context), round.dealerCards);

    // Opened before the money is removed, so that the charge and the round record fall into the
    // same commit.
    engine::KeyValueTransaction transaction(context.Store());
    Globals().RemoveMoneyWithEvent(round.Stake(), save::ChipsSpentType::Gameplay);
    if (dealt) context.Service<save::InterruptedRound>().Write(round);
    // A failed commit is logged and the round goes on.
    if (!transaction.Commit())
        context.GetLog().Error("BetHandler: the stake of this round could not be saved.");
}

void BetHandler::OnPlay(const CombinationData& playerCombiData,
                        const CombinationData& dealerCombiData) const {
    const double play = PlayBet();
    const double fortuneBonus = FortuneBonusBet();
    const double aceHighBonus = AceHighBonusBet();
    // The bet that this table does not offer reads 0, so the sum holds just what was staked: 10 on
    // play and 5 on the Fortune Bonus make 15.
    const double wager = play + fortuneBonus + aceHighBonus;

    EndFirstRound();
    save::GlobalsAccessor& globals = Globals();
    // The Ace-High Bonus is left out of the highest bet on purpose.
    if (play + fortuneBonus > globals.HighestBetPlayed())
        globals.SetHighestBetPlayed(play + fortuneBonus);
    context.Service<economy::FirebaseEventCreator>().LogHandsPlayedEvent(play, fortuneBonus,
                                                                         aceHighBonus);

    const IHand* playerHand = PlayerHand(context);
    // Without a hand the multiplier is 0 and the bonus type None.
    const int multiplier = playerHand != nullptr ? playerHand->FortuneBonusMultiplier() : 0;
    const Type fortuneBonusType =
        playerHand != nullptr ? playerHand->FortuneBonusType() : Type::None;

    const rules::PaiGowPlayMode table = Table();
    // The last argument settles who takes a copy, two equal hands, which depends on the table and
    // on where the banker chip last was.
    const rules::WinLoseLabelData labels = rules::Settlement::Decide(
        playerCombiData, dealerCombiData,
        rules::Settlement::CopyResult(table, globals.LastBankerChipPosition()));
    rules::WinLoseData result;
    // A foul returns nothing on any bet, the Fortune Bonus included, but the full wager is still
    // reported: with 10 and 5 staked, the returns are 0 and the wager is 15.
    if (labels.totalWinState == rules::WinLoseType::PlayerFoul) {
        result = rules::WinLoseData(0, 0, 0, wager, rules::WinLoseType::PlayerFoul,
                                    playerCombiData.lowHandType, playerCombiData.highHandType,
                                    Type::None, AceHighBonusType::None);
    } else {
        // The Fortune Bonus pays on the seven cards alone, whoever wins the hands.
        result = rules::WinLoseData(
            rules::Settlement::PlayReturn(labels.totalWinState, play, table),
            rules::Settlement::SideBetReturn(fortuneBonus, multiplier), 0, wager,
            labels.totalWinState, playerCombiData.lowHandType, playerCombiData.highHandType,
            fortuneBonusType, AceHighBonusType::None);
    }
    // The labels go out before the result, for a foul as well, so their listeners run ahead of
    // those of OnWinLose.
    SharedState().OnWinLoseLabels.Raise(labels);
    Finish(result);
}

void BetHandler::HandleForcePush() const {
    EndFirstRound();
    IHand* playerHand = PlayerHand(context);
    // The player's high hand is only known once it is set, and the house way sets it.
    if (playerHand != nullptr) playerHand->ApplyHouseWay();
    const IHand* dealerHand = DealerHand(context);

    // Needs the high hand types of both sides, so it has to come after ApplyHouseWay. The joker is
    // looked for in the dealer's hand, not the player's.
    const AceHighBonusType aceHighCase = rules::Settlement::AceHighCase(
        HighHandType(playerHand), HighHandType(dealerHand), HandHoldsJoker(dealerHand));
    const double play = PlayBet();
    const double fortuneBonus = FortuneBonusBet();
    const double aceHighBonus = AceHighBonusBet();
    const double aceHighReturn = rules::Settlement::SideBetReturn(
        aceHighBonus, cards::CardCombinationData::GetAceHighBonusMultiplier(aceHighCase));
    // The play bet comes back as it was staked, and the Ace-High Bonus is settled on its own. The
    // Fortune Bonus return is 0, which matches its bet at the face-up table. The hand types stay
    // None, since the hands are not compared.
    const rules::WinLoseData result(play, 0, aceHighReturn, play + fortuneBonus + aceHighBonus,
                                    rules::WinLoseType::Push, Type::None, Type::None, Type::None,
                                    aceHighCase);
    // Announced ahead of the result, so listeners know that a push was forced before OnWinLose
    // reaches them.
    SharedState().OnWinLoseForcedPush.Raise();
    Finish(result);
}

void BetHandler::Finish(const rules::WinLoseData& result) const {
    Shared& state = SharedState();
    // The result goes out before the end of the round, so whatever listens to OnRoundFinished runs
    // after the listeners of OnWinLose.
    state.OnWinLose.Raise(result);
    state.OnRoundFinished.Raise();
}

void BetHandler::EndFirstRound() const {
    // The button is optional; without one there is nothing to tell.
    if (auto* x2Button = context.Find<IX2Button>()) x2Button->SetFirstRound(false);
}

void BetHandler::OnBetHolderPressed(BetHolder::Type type) const {
    Shared& state = SharedState();
    if (state.betsLocked) return;
    // The first press on another spot just selects it. A further press on the selected spot takes
    // a chip off, so a bet of 15 with a 5 on top drops to 10.
    if (type != state.ActiveBetType) {
        state.ActiveBetType = type;
        return;
    }
    const double bet = Bet(type);
    // With no bet there is no chip to take, so the stack is left alone and no change event is
    // raised.
    if (bet <= 0) return;
    auto* chips = context.Find<IChipSelectionLogic>();
    // Without chip selection logic nothing is removed, and the bet is written back unchanged.
    const double removed = chips != nullptr ? chips->RemoveLastChipFromStack(type) : 0;
    // A stack that somehow holds more than the bet must not leave a negative one.
    SetBet(type, std::max(0.0, bet - removed));
}

void BetHandler::OnChipPressed(double value) const {
    if (BetsLocked()) return;
    const BetHolder::Type type = SharedState().ActiveBetType;
    // Adds to the selected spot: a chip of 25 on a bet of 10 makes 35. The balance is not
    // consulted here; CanDeal compares the total with it.
    SetBet(type, Bet(type) + value);
}

}  // namespace paigow::table
