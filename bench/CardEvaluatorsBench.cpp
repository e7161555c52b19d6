// Cost of the hand evaluators the house way and the Fortune Bonus are built on, on random
// seven-card hands from a fixed seed.
#include <benchmark/benchmark.h>

#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/DeckGenerator.h"
#include "cards/HandPointers.h"
#include "cards/ListExtension.h"

namespace {

using namespace paigow::cards;

// Deals 4,096 sorted seven-card hands once and times four evaluators. SharedHands builds the hands
// on its first call, outside the timed loops, and later benchmarks reuse them. Three benchmarks
// walk these hands in turn, wrapping round at HandCount, while BM_Check cuts its two lists from
// the ordered deck.
constexpr std::size_t HandCount = 4096;

// Sorted seven-card hands dealt from one deck reshuffled between deals, as at the table,
// where the same 53 cards serve a whole visit.
struct Hands {
    // Keeps the cards alive for the raw pointers in hands, which outlive each shuffled list.
    std::vector<CardList> decks;
    std::vector<std::array<const Card*, 7>> hands;

    Hands() {
        decks.push_back(DeckGenerator::GenerateOrdered());
        const CardList& deck = decks.front();
        for (std::uint64_t seed = 1; hands.size() < HandCount; ++seed) {
            const CardList shuffled = ListExtension::Shuffle(deck, seed);
            // 53 cards give seven hands, starting at 0, 7 and so on to 42, with four cards left
            // over. Reaching 4,096 takes 586 shuffles, the last giving one hand.
            for (std::size_t at = 0; at + 7 <= shuffled.size() && hands.size() < HandCount;
                 at += 7) {
                std::array<const Card*, 7> hand{};
                for (std::size_t i = 0; i < 7; ++i) hand[i] = shuffled[at + i].get();
                CardCombination::SortHand(std::span<const Card*>(hand));
                hands.push_back(hand);
            }
        }
    }
};

const Hands& SharedHands() {
    static const Hands hands;
    return hands;
}

void BM_HandResultCollection7(benchmark::State& state) {
    const Hands& hands = SharedHands();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& hand = hands.hands[i++ % HandCount];
        CardCombination::HandResultCollection collection(HandView(hand.data(), 7));
        benchmark::DoNotOptimize(collection);
    }
}
BENCHMARK(BM_HandResultCollection7);

void BM_HighHandType5(benchmark::State& state) {
    const Hands& hands = SharedHands();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& hand = hands.hands[i++ % HandCount];
        // Passes the five cards after the first two, still in sorted order.
        benchmark::DoNotOptimize(CardCombination::GetHighHandType(HandView(hand.data() + 2, 5)));
    }
}
BENCHMARK(BM_HighHandType5);

void BM_TypeDuplicateEvaluator7(benchmark::State& state) {
    const Hands& hands = SharedHands();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& hand = hands.hands[i++ % HandCount];
        benchmark::DoNotOptimize(CardCombination::TypeDuplicateEvaluator(HandView(hand.data(), 7)));
    }
}
BENCHMARK(BM_TypeDuplicateEvaluator7);

void BM_Check(benchmark::State& state) {
    const Hands& hands = SharedHands();
    const CardList& deck = hands.decks.front();
    std::size_t i = 0;
    for (auto _ : state) {
        // Cycles through seven groups: at runs from 0 to 42, so the furthest end is 49, within the
        // 53 cards.
        const std::size_t at = (i++ % 7) * 7;
        // Both lists are built inside the timed loop, so the result includes that cost as well as
        // the check.
        CardList low(deck.begin() + static_cast<std::ptrdiff_t>(at),
                     deck.begin() + static_cast<std::ptrdiff_t>(at + 2));
        CardList high(deck.begin() + static_cast<std::ptrdiff_t>(at + 2),
                      deck.begin() + static_cast<std::ptrdiff_t>(at + 7));
        benchmark::DoNotOptimize(CardCombination::Check(low, high));
    }
}
BENCHMARK(BM_Check);

}  // namespace

BENCHMARK_MAIN();
