/*
 * Runs a round from the deal to the payout: it gathers and shuffles the cards, deals two hands,
 * reveals them and announces the showdown. Each stage is started by the callback or event that
 * ends the one before, so there is no central loop. At the face-up table the dealer's hand is
 * shown before the player's is unlocked; at the other table it is revealed after the player's
 * cards have been repositioned. BetHandler listens to the showdown, and the result comes back
 * through OnWinLose to GotWinLose. Events and flags are context-wide, while the hands and the deck
 * are kept in this object.
 */
#include "table/round/Dealer.h"

#include <algorithm>
#include <utility>

#include "cards/DeckGenerator.h"
#include "cards/ListExtension.h"
#include "economy/IAdManager.h"
#include "engine/Audio.h"
#include "engine/KeyValueStore.h"
#include "engine/KeyValueTransaction.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "save/IKelNetwork.h"
#include "save/InterruptedRound.h"
#include "shell/AudioNames.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/X2Button.h"
#include "table/controls/DealButton.h"
#include "table/labels/ICombinationLabel.h"
#include "table/round/BetHandler.h"
#include "table/round/Hand.h"

namespace paigow::table {

void Dealer::Publish(engine::Context& context, Dealer* dealer) {
    context.Shared<Dealer>().instance = dealer;
}

void Dealer::Withdraw(engine::Context& context, const Dealer* dealer) {
    auto& state = context.Shared<Dealer>();
    // Only the published dealer may clear the entry. If another dealer has been published
    // meanwhile, the late removal of this one must not erase it.
    if (state.instance == dealer) state.instance = nullptr;
}

Hand* Dealer::GetPlayerHand(engine::Context& context) {
    Dealer* dealer = context.Shared<Dealer>().instance;
    return dealer != nullptr ? dealer->PlayerHand : nullptr;
}

Hand* Dealer::GetDealerHand(engine::Context& context) {
    Dealer* dealer = context.Shared<Dealer>().instance;
    return dealer != nullptr ? dealer->DealerHand : nullptr;
}

IHand* Dealer::GetPlayerHand() {
    return PlayerHand;
}

IHand* Dealer::GetDealerHand() {
    return DealerHand;
}

void Dealer::Awake() {
    context().ProvideReference<IDealer>(*this);
}

void Dealer::OnDestroy() {
    if (context().Find<IDealer>() == static_cast<IDealer*>(this)) context().Remove<IDealer>();
    Withdraw(context(), this);
}

void Dealer::Start() {
    GenerateDeck();
}

void Dealer::OnEnable() {
    auto& dealButton = shared<DealButton>();
    subscriptions.Add(dealButton.OnPressed, [this] { DealCards(); });
    subscriptions.Add(shared<ChipNavigation>().OnPressed, [this] { ClearHands(); });
    subscriptions.Add(shared<X2Button>().OnPressed, [this] { ClearHands(); });
    subscriptions.Add(shared<BetHandler>().OnWinLose,
                      [this](const rules::WinLoseData& data) { GotWinLose(data); });
    // The table type is read when the dealer is enabled and decides what finished repositioning
    // means. At the face-up table the dealer's cards are already open, so the showdown follows
    // directly; otherwise they must be turned first.
    if (FaceUpTable()) {
        subscriptions.Add(shared<Hand>().OnCardRepositioningComplete, [this] { Showdown(); });
    } else {
        subscriptions.Add(shared<Hand>().OnCardRepositioningComplete,
                          [this] { RevealDealerHand(); });
    }
    // After our own deal handler, so one press deals first and then takes the stake.
    BetHandler(context()).AddListeners();
}

void Dealer::OnDisable() {
    subscriptions.Clear();
    // A forced push still waiting for the label is dropped, so it cannot go on after the dealer is
    // disabled.
    pushPreparation.Reset();
    BetHandler(context()).RemoveListeners();
}

bool Dealer::FaceUpTable() const {
    return context().Service<save::GlobalsAccessor>().IsFaceUpPaiGowPoker();
}

void Dealer::GenerateDeck() {
    Deck.clear();
    if (deckHolder == nullptr) {
        context().GetLog().Error("Dealer: no deck holder, no deck");
        return;
    }
    for (cards::CardPtr& card : cards::DeckGenerator::Generate(context().GetRandom())) {
        Deck.push_back(&CardUI::Create(cardPrefab, std::move(card), *deckHolder));
    }
}

void Dealer::DealCards() {
    auto& globals = context().Service<save::GlobalsAccessor>();
    globals.SetPlayedHands(globals.PlayedHands() + 1);
    shared<Dealer>().IsForcePushedState = false;
    // Both hands must be back in the deck before the shuffle. DrawCards removes what it deals, so
    // without this step the deck would shrink with each round.
    CleanUp();
    Deck = cards::ListExtension::Shuffle(Deck, context().GetRandom());
    StackDebugDeal();
    DealHands();
}

void Dealer::StackDebugDeal() {
    auto& order = shared<Dealer>().debugDealOrder;
    auto front = Deck.begin();
    for (std::int32_t id : order) {
        // The search starts at front, behind the cards already placed, so a repeated or unknown id
        // is skipped. With deck 5, 9, 7 and order 7, 5, the first pass gives 7, 5, 9 and the
        // second leaves it so. The rotation keeps the remaining cards in their shuffled order.
        auto found = std::find_if(front, Deck.end(), [id](const CardUI* card) {
            return card->CardData->GlobalId() == id;
        });
        if (found == Deck.end()) continue;
        std::rotate(front, found, found + 1);
        ++front;
    }
    // The order serves one deal only; the next one is random again.
    order.clear();
}

void Dealer::DealHands() {
    // Checked before anything is drawn, so a deal that cannot be completed leaves the deck whole.
    if (PlayerHand == nullptr || DealerHand == nullptr || deckHolder == nullptr ||
        Deck.size() < static_cast<std::size_t>(2 * HandSize)) {
        context().GetLog().Error("Dealer: the table is missing a hand or the deck, no deal");
        return;
    }
    // The dealer draws first, so the top HandSize cards of the deck are the dealer's and the next
    // HandSize the player's. An order in debugDealOrder has to be written that way round.
    DealerHand->InitHand(*deckHolder, DrawCards(HandSize));
    PlayerHand->InitHand(*deckHolder, DrawCards(HandSize));
    // Set at once; the player cannot see it while the dealer's cards are down.
    if (!FaceUpTable()) DealerHand->ApplyHouseWay();
    StartSequence(DealAnimation());
}

engine::Sequence Dealer::DealAnimation() {
    PlayerHand->Deal({});
    co_await engine::Seconds{DealerDealDelay};
    // Only the dealer's deal carries a continuation. It starts later than the player's, and its
    // end opens the reveal.
    DealerHand->Deal([this] { RevealPlayerHand(); });
}

std::vector<CardUI*> Dealer::DrawCards(int drawAmount) {
    // A negative amount draws nothing, and an amount larger than the deck draws what is left.
    const auto count = std::min(Deck.size(), static_cast<std::size_t>(std::max(drawAmount, 0)));
    std::vector<CardUI*> drawn(Deck.begin(), Deck.begin() + static_cast<std::ptrdiff_t>(count));
    Deck.erase(Deck.begin(), Deck.begin() + static_cast<std::ptrdiff_t>(count));
    return drawn;
}

void Dealer::RevealPlayerHand() {
    PlayerHand->Flip(true, [this] {
        auto& state = shared<Dealer>();
        state.OnRevealPlayerHand.Raise(PlayerHand->CombinationData());
        state.OnPlayerHandRevealed.Raise();
        // At the face-up table the player's hand stays locked here; ContinueFaceUpReveal unlocks
        // it once the dealer's hand is set, and not at all when the round is pushed.
        if (FaceUpTable()) {
            RevealDealerHand();
        } else {
            state.OnPlayerHandUnlocked.Raise();
        }
    });
}

void Dealer::RevealDealerHand() {
    DealerHand->Flip(true, [this] {
        if (FaceUpTable()) {
            ContinueFaceUpReveal();
            return;
        }
        // Without a set hand the reveal event is left out, and Showdown then logs the problem and
        // ends without raising OnPlayerPlayed.
        if (const CombinationData* data = DealerHand->CombinationData()) {
            const CombinationData dealerSet = *data;
            shared<Dealer>().OnRevealDealerHand.Raise(dealerSet);
        }
        Showdown();
    });
}

void Dealer::ContinueFaceUpReveal() {
    auto& state = shared<Dealer>();
    // At this table the house way waits until the cards are face up, whereas DealHands applies it
    // straight away at the other. It must come before CombinationData is read below.
    DealerHand->ApplyHouseWay();
    state.OnFaceupEarlySplit.Raise();
    const CombinationData* data = DealerHand->CombinationData();
    if (data == nullptr) return;
    const CombinationData dealerSet = *data;
    if (DealerHand->HasAceHighPaiGow()) {
        // The dealer's high-hand label shows the hand first and then lets the
        // push go on; a table without labels pushes at once.
        if (auto* labels = context().Find<ICombinationLabel>()) {
            // Subscribed before the event is raised, so a label that finishes during the raise is
            // still heard. The callback drops its own subscription first, which keeps one
            // preparation from pushing twice.
            pushPreparation =
                engine::ScopedSubscription(labels->OnDealerPushPreparationFinished(), [this] {
                    pushPreparation.Reset();
                    ShowdownForcePush();
                });
            state.OnDealerHighHandAcePaiGow.Raise(dealerSet);
        } else {
            state.OnDealerHighHandAcePaiGow.Raise(dealerSet);
            ShowdownForcePush();
        }
        return;
    }
    state.OnRevealDealerHand.Raise(dealerSet);
    state.OnPlayerHandUnlocked.Raise();
}

void Dealer::Showdown() {
    const CombinationData* player = PlayerHand != nullptr ? PlayerHand->CombinationData() : nullptr;
    const CombinationData* dealer = DealerHand != nullptr ? DealerHand->CombinationData() : nullptr;
    if (player == nullptr || dealer == nullptr) {
        context().GetLog().Error("Dealer: showdown without two set hands");
        return;
    }
    // Copies: a listener may set a hand again while the others still read.
    const CombinationData playerSet = *player;
    const CombinationData dealerSet = *dealer;
    shared<Dealer>().OnPlayerPlayed.Raise(playerSet, dealerSet);
}

void Dealer::ShowdownForcePush() {
    auto& state = shared<Dealer>();
    // Set before the event, so listeners that read the flag already see a forced push. DealCards
    // clears it for the next round.
    state.IsForcePushedState = true;
    state.OnForcePush.Raise();
}

void Dealer::GotWinLose(const rules::WinLoseData& data) {
    {
        // The payout and the end of the round saved at the deal go together.
        engine::KeyValueTransaction transaction(context().Store());
        // A total of 0 or less adds no chips, but the saved round is still cleared below.
        if (data.total > 0) {
            context().Service<save::GlobalsAccessor>().AddMoneyWithEvent(
                data.total, save::ChipsEarnedType::Gameplay);
        }
        context().Service<save::InterruptedRound>().Clear();
        // A failed commit is only logged; the advertisement check and the affordability check
        // below still run.
        if (!transaction.Commit())
            context().GetLog().Error("Dealer: the payout of this round could not be saved.");
    }
    TryToShowInterstitialAd();
    // Asked after the payout, so winnings from this round count towards the next stake.
    if (!BetHandler(context()).CanDeal()) shared<Dealer>().OnCantDeal.Raise();
}

void Dealer::TryToShowInterstitialAd() {
    auto& state = shared<Dealer>();
    auto& globals = context().Service<save::GlobalsAccessor>();
    const auto* network = context().Find<save::IKelNetwork>();
    auto* ads = context().Find<economy::IAdManager>();
    // The null tests come first because the later conditions use those pointers. If
    // HandsNumberToShowAd is 3 and the count stands at 0, three rounds raise it to 3 and the
    // fourth may show an advertisement. While another condition fails the count keeps growing, so
    // the first round that meets them all shows one.
    const bool show =
        network != nullptr && network->InternetReachable() && ads != nullptr &&
        ads->IsInterstitialAdReady() && globals.PlayedSessions() > InterstitialMinimumSessions &&
        !globals.FirstPurchaseDone() && state.HandsSinceLastAd >= state.HandsNumberToShowAd;
    if (!show) {
        ++state.HandsSinceLastAd;
        return;
    }
    state.HandsSinceLastAd = 0;
    if (globals.MusicOn()) {
        context().GetAudio().SetCategoryVolume(shell::AudioNames::MusicCategory, 0);
    }
    // The subscription is in place before the advertisement opens, since its closing is what turns
    // the music up again.
    adClosed = engine::ScopedSubscription(ads->OnInterstitialAdClosedEvent(),
                                          [this] { OnInterstitialAdClosed(); });
    ads->ShowInterstitialAd();
}

void Dealer::OnInterstitialAdClosed() {
    if (context().Service<save::GlobalsAccessor>().MusicOn()) {
        context().GetAudio().SetCategoryVolume(shell::AudioNames::MusicCategory, 1);
    }
    adClosed.Reset();
}

void Dealer::CleanUp() {
    if (PlayerHand != nullptr) AddHandToDeck(PlayerHand->CleanUp());
    if (DealerHand != nullptr) AddHandToDeck(DealerHand->CleanUp());
    // The glow is switched off after the hands have been returned, so their cards are reached as
    // well.
    for (CardUI* card : Deck) card->HighlightCard(false);
}

void Dealer::AddHandToDeck(const std::vector<CardUI*>& handCards) {
    for (CardUI* card : handCards) {
        // A card already in the deck is not added twice; a second entry could deal the same object
        // into both hands.
        if (std::find(Deck.begin(), Deck.end(), card) == Deck.end()) Deck.push_back(card);
    }
}

void Dealer::ClearHands() {
    if (PlayerHand != nullptr) {
        // The dealer's hand is cleared only when the player's has finished. Without a player hand
        // there is nothing to wait for, so the other branch clears the dealer's directly.
        PlayerHand->Clear([this] {
            if (DealerHand != nullptr) DealerHand->Clear({});
        });
    } else if (DealerHand != nullptr) {
        DealerHand->Clear({});
    }
}

}  // namespace paigow::table
