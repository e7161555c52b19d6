#include "tools/FortuneBonusCensus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "cards/CardCombinationData.h"
#include "cards/FortuneBonusClassifier.h"

namespace paigow::tools {

namespace {

using cards::FortuneBonusClassifier;
using Counts = std::array<std::uint64_t, cards::CardCombination::TypeCount>;

constexpr int PlainCards = 52;  // the joker, GlobalId 52, is always the last card of a hand

// One share of the work: every hand whose two lowest plain cards are first and second.
struct Share {
    int first;
    int second;
    std::uint64_t hands;
};

std::uint64_t Choose(std::uint64_t n, std::uint64_t k) {
    if (k > n) return 0;
    std::uint64_t result = 1;
    for (std::uint64_t i = 1; i <= k; ++i) result = result * (n - k + i) / i;
    return result;
}

std::vector<Share> Shares() {
    std::vector<Share> shares;
    for (int first = 0; first < PlainCards; ++first) {
        for (int second = first + 1; second < PlainCards; ++second) {
            // Four or five more plain cards above the second (with or without the joker).
            const auto above = static_cast<std::uint64_t>(PlainCards - 1 - second);
            const std::uint64_t hands = Choose(above, 4) + Choose(above, 5);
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
    const auto add = [&](cards::CardCombination::Type type) {
        ++counts[static_cast<std::size_t>(type)];
    };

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

}  // namespace

double FortuneBonusCensus::Result::ExpectedReturn() const {
    if (total == 0) return 0;
    double returned = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const int multiplier =
            cards::CardCombinationData::GetFortuneBonusMultiplier(static_cast<Type>(i));
        if (multiplier > 0) returned += static_cast<double>(counts[i]) * (1.0 + multiplier);
    }
    return returned / static_cast<double>(total);
}

FortuneBonusCensus::Result FortuneBonusCensus::Run(unsigned threads,
                                                   const std::function<void(double)>& progress) {
    const auto started = std::chrono::steady_clock::now();
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());

    const std::vector<Share> shares = Shares();
    const FortuneBonusClassifier classifier;
    std::atomic<std::size_t> nextShare{0};
    std::atomic<std::uint64_t> handsDone{0};
    std::atomic<unsigned> running{threads};
    std::mutex merge;
    Result result;

    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            Counts counts{};
            for (std::size_t i = nextShare++; i < shares.size(); i = nextShare++) {
                CountShare(classifier, shares[i], counts);
                handsDone += shares[i].hands;
            }
            {
                const std::lock_guard<std::mutex> lock(merge);
                for (std::size_t k = 0; k < counts.size(); ++k) result.counts[k] += counts[k];
            }
            --running;
        });
    }
    if (progress) {
        while (running.load() > 0) {
            progress(static_cast<double>(handsDone.load()) / static_cast<double>(HandCount));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        progress(1.0);
    }
    for (std::thread& worker : workers) worker.join();

    for (std::uint64_t count : result.counts) result.total += count;
    result.threads = threads;
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace paigow::tools
