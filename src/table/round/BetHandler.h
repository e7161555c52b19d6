#pragma once

#include <string_view>

#include "cards/CardCombinationData.h"
#include "engine/Event.h"
#include "rules/PaiGowPlayMode.h"
#include "rules/WinLoseData.h"
#include "rules/WinLoseLabelData.h"
#include "save/PlayerPrefKeys.h"
#include "table/chips/BetHolder.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {
class GlobalsAccessor;
}

namespace paigow::table {

// The money side of a round: the three persisted bets, the spot chips go to,
// whether the next deal is affordable, the stake at the deal and the settlement
// of the round. All of its state is class-wide (Shared), so any BetHandler made
// on the same context is the same handler; construct one where it is needed or
// use context.Service<table::BetHandler>().
class BetHandler {
public:
    using CombinationData = cards::CardCombinationData;
    using PlayedEvent = engine::Event<const CombinationData&, const CombinationData&>;

    static constexpr std::string_view PlayBetKey = save::PlayerPrefKeys::PLAY_BET;
    static constexpr std::string_view FortuneBonusBetKey = save::PlayerPrefKeys::FORTUNE_BONUS_BET;
    static constexpr std::string_view AceHighBonusBetKey = save::PlayerPrefKeys::ACE_HIGH_BONUS_BET;

    struct Shared {
        // The spot the next chip goes to.
        BetHolder::Type ActiveBetType = BetHolder::Type::Play;
        // From the accepted deal press until the payout is over the bets are
        // the round's stake: nothing may change them.
        bool betsLocked = false;

        engine::Event<double> OnPlayBetChanged;
        engine::Event<double> OnFortuneBonusBetChanged;
        engine::Event<double> OnAceHighBonusBetChanged;
        engine::Event<const rules::WinLoseLabelData&> OnWinLoseLabels;
        engine::Event<const rules::WinLoseData&> OnWinLose;
        engine::Event<> OnWinLoseForcedPush;
        engine::Event<> OnRoundFinished;

        engine::SubscriptionSet listeners;
    };

    // The events the handler answers while the table is up. A null source is
    // left alone.
    struct ListenerSources {
        engine::Event<>* onForcePush = nullptr;                        // Dealer.OnForcePush
        PlayedEvent* onPlayerPlayed = nullptr;                         // Dealer.OnPlayerPlayed
        engine::Event<>* onDealPressed = nullptr;                      // DealButton.OnPressed
        engine::Event<BetHolder::Type>* onBetHolderPressed = nullptr;  // BetHolder
        engine::Event<double>* onChipPressed = nullptr;  // ChipGameModule.OnChipPressed
    };

    explicit BetHandler(engine::Context& context);

    // The persisted bets. A side bet reads 0 at the table that does not offer
    // it, and its stored amount is kept for when that table is chosen again.
    // A stored text that is not a usable amount reads as 0 and is rewritten as 0.
    double PlayBet() const;
    double FortuneBonusBet() const;
    double AceHighBonusBet() const;
    void SetPlayBet(double value) const;
    void SetFortuneBonusBet(double value) const;
    void SetAceHighBonusBet(double value) const;
    double Bet(BetHolder::Type type) const;
    void SetBet(BetHolder::Type type, double value) const;
    // The change event of a spot's bet; null for a value that names no spot.
    engine::Event<double>* OnBetChanged(BetHolder::Type type) const;

    BetHolder::Type ActiveBetType() const;
    // The bets are the running round's stake. Chips, spots, doubling and the
    // rebet leave them alone while this holds.
    bool BetsLocked() const;
    // The deal button locks the bets when it accepts a press (before the
    // picker folds and the stake is taken); the payout unlocks them when it
    // has brought the chips back, just before betting opens again.
    void LockBets() const;
    void UnlockBets() const;
    // Only the spots choose the spot chips go to; this is how they do it.
    void SetActiveBetType(BetHolder::Type type) const;

    // What the next deal takes from the balance, and whether the balance covers it.
    double CurrentDealCosts() const;
    bool CanDeal() const;

    // Subscribes, in this order: the forced push, the showdown, the deal, the
    // spot presses and the chip presses. Subscribing again first drops the
    // earlier subscriptions, so a round is never settled twice.
    void AddListeners(const ListenerSources& sources) const;
    // The same with the table's own events: the round controller's, the deal
    // button's, the bet spots' and the picker chips'.
    void AddListeners() const;
    void RemoveListeners() const;

    // Takes the stake of the three bets.
    void OnDeal() const;
    // Settles a shown-down round.
    void OnPlay(const CombinationData& playerCombiData,
                const CombinationData& dealerCombiData) const;
    // Settles the face-up table's forced push: only the Ace-High Bonus can win.
    void HandleForcePush() const;
    // Selects a spot, or takes the top chip back off the spot already
    // selected. Nothing while the bets are locked.
    void OnBetHolderPressed(BetHolder::Type type) const;
    // Adds a chip to the selected spot; nothing while the bets are locked.
    void OnChipPressed(double value) const;

    Shared& SharedState() const;

private:
    save::GlobalsAccessor& Globals() const;
    rules::PaiGowPlayMode Table() const;
    double ReadBet(std::string_view key, engine::Event<double>& changed) const;
    void WriteBet(std::string_view key, engine::Event<double>& changed, double value) const;
    void EndFirstRound() const;
    void Finish(const rules::WinLoseData& result) const;

    engine::Context& context;
};

}  // namespace paigow::table
