#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "cards/Card.h"
#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/NodeRef.h"
#include "engine/Sequence.h"
#include "engine/SequenceScheduler.h"
#include "table/round/IHand.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

class CardUI;

// One seven-card hand on the table, the player's or the dealer's. It deals,
// turns and sweeps its cards; the player's hand also lets the player pick the
// two low-hand cards, evaluates every full pick, offers the house way and, on
// the split, moves the cards to their low-hand and high-hand places.
//
// The pick lives in the cards' own selected flags, so the low hand is always
// the selected cards and the high hand the others.
class Hand : public engine::Behaviour, public IHand {
public:
    using Action = std::function<void()>;
    using Type = cards::CardCombination::Type;

    static constexpr int CardCount = 7;

    struct Shared {
        engine::Event<> OnHandInitialized;
        engine::Event<const cards::CardCombinationData&> OnPreviewHandSelection;
        engine::Event<> OnHandHasSelected2Card;
        engine::Event<> OnHandNotSelected2Cards;
        engine::Event<> OnHandHideCombination;
        engine::Event<bool> OnHasSelectedHand;
        engine::Event<bool> OnSelectionHouseWayState;
        engine::Event<> OnCardRepositioningComplete;
    };

    // Where the cards go on the split: two low-hand places, five high-hand ones.
    struct FinalHandPositions {
        std::vector<engine::Node*> lowHandPositions;
        std::vector<engine::Node*> highHandPositions;
    };

    // A new round's seven cards; the player's hand also finds its Fortune Bonus.
    void InitHand(engine::Node& deck, std::vector<CardUI*> dealt);

    // The deal: the cards fly from the deck to their slots one after another.
    engine::Sequence DealRoutine(Action onFinished);
    void Deal(Action onFinished);
    // Turns the hand; the dealer's turns its high hand first.
    engine::Sequence FlipRoutine(bool faceUp, Action onFinished);
    void Flip(bool faceUp, Action onFinished);
    // Sweeps the cards back to the deck.
    engine::Sequence ClearRoutine(Action onFinished);
    void Clear(Action onFinished);
    // Returns the cards to the deck at once, face down, for a new deal.
    std::vector<CardUI*> CleanUp();

    // A tap on card slot index (0..6) of the player's hand.
    void CardPressed(int index);
    void SelectHouseWay();
    void CheckIsHouseWay(bool has2CardsSelected);
    void ApplyHouseWay() override;
    void TriggerCardRepositioning();
    void LockCardsAfterSplit() { cardsSplit = true; }
    void HighlightOn();
    bool HasAceHighPaiGow() const;
    bool CanSelectCard() const { return selectedCardsCount < 2; }
    void ClearCardSelection();

    // What the settlement reads.
    const cards::CardCombinationData* CombinationData() const override;
    cards::CardList CardsData() const override;
    Type FortuneBonusType() const override { return fortuneBonusType; }
    int FortuneBonusMultiplier() const override { return fortuneBonusMultiplier; }

    // The cards of each half of the current pick, in slot order.
    cards::CardList LowHand() const;
    cards::CardList HighHand() const;
    const std::vector<CardUI*>& Cards() const { return cards; }

    // Set by the layout.
    std::vector<engine::Node*> cardHolders;
    FinalHandPositions finalPositions;
    bool isPlayer = false;

    engine::Node* deckHolder = nullptr;
    std::optional<cards::CardCombinationData> combinationData;
    Type fortuneBonusType = Type::None;
    int fortuneBonusMultiplier = 0;
    std::vector<std::int32_t> glowList;
    int selectedCardsCount = 0;
    bool cardsSplit = false;
    bool isHouseWay = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool FaceUpTable() const;
    float AnimationTime(float seconds) const;
    void Evaluate();
    void Pick(CardUI& card);
    void Unpick(CardUI& card);
    void RaiseSelectionEvents();
    engine::Sequence RepositionRoutine();
    engine::Sequence TurnFaceDownLater(engine::NodeRef card, float delay);
    void RunGlobal(engine::Sequence sequence);
    void StopGlobalSequences();

    std::vector<CardUI*> cards;
    engine::SubscriptionSet subscriptions;
    engine::SubscriptionSet slotTaps;
    engine::SequenceHandle repositioning;
    std::vector<engine::SequenceHandle> globalSequences;
};

}  // namespace paigow::table
