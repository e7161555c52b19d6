// Cost of the card rules per seven-card hand, on random hands dealt with a fixed seed.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/DeckGenerator.h"
#include "cards/FortuneBonusClassifier.h"

namespace {

using paigow::cards::CardCombination;
using paigow::cards::CardList;
using paigow::cards::DeckGenerator;
using paigow::cards::FortuneBonusClassifier;
using paigow::cards::GlobalIdList;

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
