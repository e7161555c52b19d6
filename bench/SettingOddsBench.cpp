// The odds of every setting of one hand and the Fortune Bonus census, each beside the code it
// replaces, in one run:
// - the census as it counts now (hands without a flush by their rank multiset) and as it
//   counted before (the mask classifier on every hand), one core, per hand;
// - paigow-rules advise for one hand on one core and on eight, and what one dealer hand costs
//   through the list-based rules the table plays with (times 53,524,680 for a whole hand).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/DeckGenerator.h"
#include "cards/FortuneBonusClassifier.h"
#include "rules/SettingOdds.h"
#include "rules/Settlement.h"
#include "tools/FortuneBonusCensus.h"

namespace {

using paigow::cards::CardCombination;
using paigow::cards::CardList;
using paigow::cards::FortuneBonusClassifier;
using Counts = std::array<std::uint64_t, CardCombination::TypeCount>;

// The census loop before, unchanged.
constexpr int PlainCards = 52;  // the joker, GlobalId 52, is always the last card of a hand

// One share of the work: every hand whose two lowest plain cards are first and second.
struct Share {
    int first;
    int second;
    std::uint64_t hands;
};

std::uint64_t ChooseBefore(std::uint64_t n, std::uint64_t k) {
    if (k > n) return 0;
    std::uint64_t result = 1;
    for (std::uint64_t i = 1; i <= k; ++i) result = result * (n - k + i) / i;
    return result;
}

std::vector<Share> SharesBefore() {
    std::vector<Share> shares;
    for (int first = 0; first < PlainCards; ++first) {
        for (int second = first + 1; second < PlainCards; ++second) {
            // Four or five more plain cards above the second (with or without the joker).
            const auto above = static_cast<std::uint64_t>(PlainCards - 1 - second);
            const std::uint64_t hands = ChooseBefore(above, 4) + ChooseBefore(above, 5);
            if (hands > 0) shares.push_back({first, second, hands});
        }
    }
    return shares;
}

// The loops add one card at a time to the mask and the suit counts, so the innermost card
// costs two additions and one classification.
void CountShare(const FortuneBonusClassifier& classifier, const Share& share, Counts& counts) {
    std::array<std::uint64_t, PlainCards> bit{};
    std::array<std::uint32_t, PlainCards> suit{};
    for (int id = 0; id < PlainCards; ++id) {
        bit[static_cast<std::size_t>(id)] = FortuneBonusClassifier::CardBit(id);
        suit[static_cast<std::size_t>(id)] = FortuneBonusClassifier::SuitCountOf(id);
    }
    const auto add = [&](CardCombination::Type type) { ++counts[static_cast<std::size_t>(type)]; };

    const auto first = static_cast<std::size_t>(share.first);
    const auto second = static_cast<std::size_t>(share.second);
    const std::uint64_t m2 = bit[first] | bit[second];
    const std::uint32_t n2 = suit[first] + suit[second];
    for (std::size_t c = second + 1; c < PlainCards; ++c) {
        const std::uint64_t m3 = m2 | bit[c];
        const std::uint32_t n3 = n2 + suit[c];
        for (std::size_t d = c + 1; d < PlainCards; ++d) {
            const std::uint64_t m4 = m3 | bit[d];
            const std::uint32_t n4 = n3 + suit[d];
            for (std::size_t e = d + 1; e < PlainCards; ++e) {
                const std::uint64_t m5 = m4 | bit[e];
                const std::uint32_t n5 = n4 + suit[e];
                for (std::size_t f = e + 1; f < PlainCards; ++f) {
                    const std::uint64_t m6 = m5 | bit[f];
                    const std::uint32_t n6 = n5 + suit[f];
                    add(classifier.Classify(m6, n6, true));
                    for (std::size_t g = f + 1; g < PlainCards; ++g)
                        add(classifier.Classify(m6 | bit[g], n6 + suit[g], false));
                }
            }
        }
    }
}

// Wall time per hand over the timed iterations (the work may run on worker threads).
class PerHand {
public:
    explicit PerHand(double handsPerIteration) : hands(handsPerIteration) {}
    void Start() { started = std::chrono::steady_clock::now(); }
    void Stop() {
        seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ++iterations;
    }
    void Report(benchmark::State& state) const {
        state.counters["ns_per_hand"] = seconds * 1e9 / (hands * iterations);
    }

private:
    double hands;
    double seconds = 0;
    double iterations = 0;
    std::chrono::steady_clock::time_point started;
};

void BM_Census_Before(benchmark::State& state) {
    const FortuneBonusClassifier classifier;
    const std::vector<Share> shares = SharesBefore();
    PerHand perHand(static_cast<double>(paigow::tools::FortuneBonusCensus::HandCount));
    for (auto _ : state) {
        perHand.Start();
        Counts counts{};
        for (const Share& share : shares) CountShare(classifier, share, counts);
        benchmark::DoNotOptimize(counts);
        perHand.Stop();
    }
    perHand.Report(state);
}
BENCHMARK(BM_Census_Before)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Census(benchmark::State& state) {
    PerHand perHand(static_cast<double>(paigow::tools::FortuneBonusCensus::HandCount));
    for (auto _ : state) {
        perHand.Start();
        benchmark::DoNotOptimize(paigow::tools::FortuneBonusCensus::Run(1));
        perHand.Stop();
    }
    perHand.Report(state);
}
BENCHMARK(BM_Census)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The hand of the examples: no pair, ace high.
const std::vector<std::int32_t> AdviseHand = {12, 24, 7, 31, 42, 14, 0};  // As Kd 9c 7h 5s 3d 2c

void BM_Advise(benchmark::State& state) {
    paigow::rules::SettingOdds::Options options;
    options.threads = static_cast<unsigned>(state.range(0));
    PerHand perHand(53524680.0);
    for (auto _ : state) {
        perHand.Start();
        benchmark::DoNotOptimize(paigow::rules::SettingOdds::Compute(AdviseHand, options));
        perHand.Stop();
    }
    perHand.Report(state);
}
BENCHMARK(BM_Advise)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One dealer hand through the list-based rules, as a brute force would settle it: the house
// way on the dealer's cards, the classification of the set hand, and the 21 settings settled.
void BM_AdviseReference_PerDealerHand(benchmark::State& state) {
    const CardList deck = paigow::cards::DeckGenerator::GenerateOrdered();
    std::vector<paigow::cards::CardCombinationData> settings;
    for (std::size_t i = 0; i < 7; ++i) {
        for (std::size_t j = i + 1; j < 7; ++j) {
            CardList low{deck[static_cast<std::size_t>(AdviseHand[i])],
                         deck[static_cast<std::size_t>(AdviseHand[j])]};
            CardList high;
            for (std::size_t k = 0; k < 7; ++k)
                if (k != i && k != j) high.push_back(deck[static_cast<std::size_t>(AdviseHand[k])]);
            settings.push_back(CardCombination::Check(low, high));
        }
    }
    CardList rest;
    for (std::int32_t id = 0; id < 53; ++id)
        if (std::find(AdviseHand.begin(), AdviseHand.end(), id) == AdviseHand.end())
            rest.push_back(deck[static_cast<std::size_t>(id)]);
    std::mt19937_64 random(7);
    std::vector<CardList> dealers;
    for (int h = 0; h < 1024; ++h) {
        std::shuffle(rest.begin(), rest.end(), random);
        dealers.emplace_back(rest.begin(), rest.begin() + 7);
    }
    const auto copy = paigow::rules::Settlement::CopyResult(
        paigow::rules::PaiGowPlayMode::Regular, paigow::rules::Settlement::BankerAtDealer);
    std::size_t n = 0;
    for (auto _ : state) {
        const CardList& dealt = dealers[n++ % dealers.size()];
        CardList dealer = dealt;
        const auto lowIds = CardCombination::HouseWay_GetLowHandCardIndices(dealer);
        CardList low;
        CardList high;
        for (const auto& card : dealt)
            (lowIds.Contains(card->GlobalId()) ? low : high).push_back(card);
        const auto dealerSet = CardCombination::Check(low, high);
        for (const auto& setting : settings)
            benchmark::DoNotOptimize(paigow::rules::Settlement::Decide(setting, dealerSet, copy));
    }
}
BENCHMARK(BM_AdviseReference_PerDealerHand);

}  // namespace

BENCHMARK_MAIN();
