// Cost of the card rules per seven-card hand, on random hands dealt with a fixed seed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/CardMask.h"
#include "cards/CompactHouseWay.h"
#include "cards/DeckGenerator.h"
#include "cards/FortuneBonusClassifier.h"
#include "cards/HandPointers.h"
#include "cards/MaskHouseWay.h"

namespace {

using paigow::cards::Card;
using paigow::cards::CardCombination;
using paigow::cards::CardList;
using paigow::cards::CompactHouseWay;
using paigow::cards::DeckGenerator;
using paigow::cards::FortuneBonusClassifier;
using paigow::cards::GlobalIdList;
using paigow::cards::HandView;
using paigow::cards::MaskHouseWay;

constexpr std::size_t HandCount = 4096;

// Seven distinct cards of the 53 per hand, the same hands on every run.
std::vector<CardList> Hands() {
    const CardList deck = DeckGenerator::GenerateOrdered();
    std::mt19937_64 random(12345);
    std::vector<CardList> hands;
    hands.reserve(HandCount);
    for (std::size_t h = 0; h < HandCount; ++h) {
        CardList cards = deck;
        for (std::size_t i = 0; i < 7; ++i) {
            std::uniform_int_distribution<std::size_t> pick(i, cards.size() - 1);
            std::swap(cards[i], cards[pick(random)]);
        }
        cards.resize(7);
        hands.push_back(cards);
    }
    return hands;
}

void BM_CheckFortuneBonus(benchmark::State& state) {
    std::vector<CardList> hands = Hands();
    std::size_t i = 0;
    for (auto _ : state) {
        auto result = CardCombination::CheckFortuneBonus(hands[i++ % HandCount]);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CheckFortuneBonus);

void BM_HouseWay_GetLowHandCardIndices(benchmark::State& state) {
    std::vector<CardList> hands = Hands();
    std::size_t i = 0;
    for (auto _ : state) {
        GlobalIdList low = CardCombination::HouseWay_GetLowHandCardIndices(hands[i++ % HandCount]);
        benchmark::DoNotOptimize(low);
    }
}
BENCHMARK(BM_HouseWay_GetLowHandCardIndices);

// The house way as the table calls it: on a fresh copy of the hand's list every time.
void BM_HouseWay_FreshList(benchmark::State& state) {
    const std::vector<CardList> hands = Hands();
    std::size_t i = 0;
    for (auto _ : state) {
        CardList hand = hands[i++ % HandCount];
        GlobalIdList low = CardCombination::HouseWay_GetLowHandCardIndices(hand);
        benchmark::DoNotOptimize(low);
    }
}
BENCHMARK(BM_HouseWay_FreshList);

// The house way from seven cards in the order dealt, as the rules sit now and as they sat
// before, side by side: the mask house way reads the dealt cards as they are; before, the
// table sorted a copy of its list of shared pointers and ran the compact house way on it.
void BM_HouseWay_Unsorted_Mask(benchmark::State& state) {
    const std::vector<CardList> hands = Hands();
    std::vector<std::array<const Card*, 7>> dealt;
    for (const CardList& hand : hands) {
        std::array<const Card*, 7> cards{};
        for (std::size_t k = 0; k < 7; ++k) cards[k] = hand[k].get();
        dealt.push_back(cards);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& cards = dealt[i++ % HandCount];
        benchmark::DoNotOptimize(MaskHouseWay::GetLowHandCardIndices(HandView(cards.data(), 7)));
    }
}
BENCHMARK(BM_HouseWay_Unsorted_Mask);

void BM_HouseWay_Unsorted_SortedPointersCompact(benchmark::State& state) {
    const std::vector<CardList> hands = Hands();
    std::vector<std::array<const Card*, 7>> dealt;
    for (const CardList& hand : hands) {
        std::array<const Card*, 7> cards{};
        for (std::size_t k = 0; k < 7; ++k) cards[k] = hand[k].get();
        dealt.push_back(cards);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        std::array<const Card*, 7> cards = dealt[i++ % HandCount];
        CardCombination::SortHand(std::span<const Card*>(cards));
        benchmark::DoNotOptimize(CompactHouseWay::GetLowHandCardIndices(HandView(cards.data(), 7)));
    }
}
BENCHMARK(BM_HouseWay_Unsorted_SortedPointersCompact);

// The table's call before: a fresh copy of the list, sorted by swapping shared pointers, then
// the compact house way.
void BM_HouseWay_FreshList_Before(benchmark::State& state) {
    const std::vector<CardList> hands = Hands();
    std::size_t i = 0;
    for (auto _ : state) {
        CardList hand = hands[i++ % HandCount];
        for (std::size_t a = 1; a < hand.size(); ++a)
            for (std::size_t b = a; b > 0 && hand[b]->Type() > hand[b - 1]->Type(); --b)
                std::swap(hand[b], hand[b - 1]);
        const paigow::cards::HandPointers pointers(hand);
        benchmark::DoNotOptimize(CompactHouseWay::GetLowHandCardIndices(pointers.View()));
    }
}
BENCHMARK(BM_HouseWay_FreshList_Before);

// The table's call now, on a list that is not sorted yet: each call gets a list in the order
// dealt (restored by moves, which touch no reference count).
void BM_HouseWay_UnsortedList(benchmark::State& state) {
    std::vector<CardList> hands = Hands();
    const std::vector<CardList> dealt = hands;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t h = i++ % HandCount;
        CardList& hand = hands[h];
        for (std::size_t k = 0; k < 7; ++k)
            if (hand[k].get() != dealt[h][k].get()) {
                for (std::size_t m = 0; m < 7; ++m)
                    if (hand[m].get() == dealt[h][k].get()) std::swap(hand[k], hand[m]);
            }
        benchmark::DoNotOptimize(CardCombination::HouseWay_GetLowHandCardIndices(hand));
    }
}
BENCHMARK(BM_HouseWay_UnsortedList);

// The mask house way on its own, on canonical masks: every hand, and the hands that may hold a
// flush, which the table path leaves to it.
void BM_MaskHouseWay_LowCards(benchmark::State& state) {
    const bool suitedOnly = state.range(0) != 0;
    std::vector<paigow::cards::MaskHand> masks;
    for (const CardList& hand : Hands()) {
        std::uint64_t cards = 0;
        std::array<int, 4> suits{};
        bool joker = false;
        for (const auto& card : hand) {
            cards |= paigow::cards::CardMask::BitOfGlobalId(card->GlobalId());
            if (card->IsJoker()) {
                joker = true;
            } else {
                ++suits[static_cast<std::size_t>(card->Suit())];
            }
        }
        const int most = *std::max_element(suits.begin(), suits.end());
        if (!suitedOnly || most >= (joker ? 4 : 5))
            masks.push_back(paigow::cards::MaskHand::Canonical(cards));
    }
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(MaskHouseWay::LowCards(masks[i++ % masks.size()]));
}
BENCHMARK(BM_MaskHouseWay_LowCards)->Arg(0)->Arg(1);

// Classifying a set hand: each random hand split into its first two cards and the other five.
void BM_Check(benchmark::State& state) {
    const std::vector<CardList> hands = Hands();
    std::vector<CardList> lows;
    std::vector<CardList> highs;
    for (const CardList& hand : hands) {
        lows.emplace_back(hand.begin(), hand.begin() + 2);
        highs.emplace_back(hand.begin() + 2, hand.end());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t h = i++ % HandCount;
        auto data = CardCombination::Check(lows[h], highs[h]);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_Check);

// The mask classifier the census runs on every hand of the deck.
void BM_FortuneBonusClassifier(benchmark::State& state) {
    const FortuneBonusClassifier classifier;
    std::vector<std::array<std::int32_t, 7>> ids;
    for (const CardList& hand : Hands()) {
        std::array<std::int32_t, 7> handIds{};
        for (std::size_t k = 0; k < 7; ++k) handIds[k] = hand[k]->GlobalId();
        ids.push_back(handIds);
    }
    std::vector<std::uint64_t> masks;
    std::vector<bool> jokers;
    for (const auto& handIds : ids) {
        masks.push_back(FortuneBonusClassifier::MaskOf(handIds));
        bool joker = false;
        for (std::int32_t id : handIds) joker = joker || id == DeckGenerator::JokerGlobalId;
        jokers.push_back(joker);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t h = i++ % HandCount;
        benchmark::DoNotOptimize(classifier.Classify(masks[h], jokers[h]));
    }
}
BENCHMARK(BM_FortuneBonusClassifier);

}  // namespace

BENCHMARK_MAIN();
