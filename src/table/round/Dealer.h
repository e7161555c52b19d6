#pragma once

#include <cstdint>
#include <vector>

#include "cards/CardCombinationData.h"
#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "rules/WinLoseData.h"
#include "table/round/CardUI.h"
#include "table/round/IDealer.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

class Hand;

// Runs one round at the table, from the press of deal until the result is
// known: it owns the deck of card objects for the visit, shuffles and deals
// seven cards to each hand, turns the hands face up in the order of the table
// variant, has the dealer's hand set by the house way, hands both set hands to
// the settlement (or starts the face-up table's forced push), credits the
// result, paces interstitials and sweeps the cards off before the next bet.
// The round is a chain of handlers and completion actions, not a phase
// variable; every step is announced through the events below.
class Dealer : public engine::Behaviour, public IDealer {
public:
    using CombinationData = cards::CardCombinationData;

    static constexpr int HandSize = 7;
    // The player's deal starts, the dealer's follows this much later, at every game speed.
    static constexpr float DealerDealDelay = 0.75f;
    static constexpr int InterstitialMinimumSessions = 7;

    struct Shared {
        Dealer* instance = nullptr;
        int HandsSinceLastAd = 0;
        int HandsNumberToShowAd = 25;
        bool IsForcePushedState = false;
        // The debug dealing: GlobalIds that the next deal gives first, the
        // dealer's seven and then the player's; used once, then cleared.
        std::vector<std::int32_t> debugDealOrder;

        // The player's evaluation as it stands (last round's; null in the
        // first round): listeners take it as a signal only.
        engine::Event<const CombinationData*> OnRevealPlayerHand;
        engine::Event<> OnPlayerHandRevealed;
        engine::Event<> OnPlayerHandUnlocked;
        engine::Event<> OnFaceupEarlySplit;
        engine::Event<const CombinationData&> OnDealerHighHandAcePaiGow;
        engine::Event<const CombinationData&> OnRevealDealerHand;
        // The player's set hand, then the dealer's.
        engine::Event<const CombinationData&, const CombinationData&> OnPlayerPlayed;
        engine::Event<> OnForcePush;
        engine::Event<> OnCantDeal;
    };

    // Makes a dealer the table's single one, and withdraws it again (only if
    // it is still the one published).
    static void Publish(engine::Context& context, Dealer* dealer);
    static void Withdraw(engine::Context& context, const Dealer* dealer);

    // The hands of the table's controller; null without one.
    static Hand* GetPlayerHand(engine::Context& context);
    static Hand* GetDealerHand(engine::Context& context);

    void GenerateDeck();
    void DealCards();
    void DealHands();
    std::vector<CardUI*> DrawCards(int drawAmount);
    void RevealPlayerHand();
    void RevealDealerHand();
    void Showdown();
    void ShowdownForcePush();
    void GotWinLose(const rules::WinLoseData& data);
    void TryToShowInterstitialAd();
    void OnInterstitialAdClosed();
    void CleanUp();
    void AddHandToDeck(const std::vector<CardUI*>& handCards);
    void ClearHands();

    IHand* GetPlayerHand() override;
    IHand* GetDealerHand() override;

    // Set by the layout.
    CardUI::Prefab cardPrefab;
    engine::Node* deckHolder = nullptr;
    Hand* PlayerHand = nullptr;
    Hand* DealerHand = nullptr;

    std::vector<CardUI*> Deck;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool FaceUpTable() const;
    void StackDebugDeal();
    void ContinueFaceUpReveal();
    engine::Sequence DealAnimation();

    engine::SubscriptionSet subscriptions;
    engine::ScopedSubscription pushPreparation;
    engine::ScopedSubscription adClosed;
};

}  // namespace paigow::table
