#include "tools/FortuneBonusCensus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "cards/CardCombinationData.h"
#include "cards/CardMask.h"
#include "cards/FortuneBonusClassifier.h"
#include "cards/HouseWayRankTable.h"
#include "cards/RankMultiset.h"

namespace paigow::tools {

namespace {

using cards::FortuneBonusClassifier;
using cards::RankMultiset;
using Counts = std::array<std::uint64_t, cards::CardCombination::TypeCount>;

constexpr int DeckCards = 53;
constexpr int HandCards = 7;

// One share of the work: every hand whose two lowest cards, in bit order, are first and second.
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
    for (int first = 0; first + HandCards <= DeckCards; ++first) {
        for (int second = first + 1; second + HandCards - 1 <= DeckCards; ++second) {
            const auto above = static_cast<std::uint64_t>(DeckCards - 1 - second);
            shares.push_back({first, second, Choose(above, HandCards - 2)});
        }
    }
    return shares;
}

// True when some suit could make a flush: five of the seven, or four beside the joker. Each
// count byte is at most 7, so adding 128 - needed sets its top bit exactly when it reaches.
bool FlushPossible(std::uint32_t suitCounts, std::uint32_t needed) {
    return ((suitCounts + 0x01010101u * (128 - needed)) & 0x80808080u) != 0;
}

// The deck in the canonical bit order of CardMask (rank by rank, the joker last), with what
// each card adds to a hand: its bit for the mask classifier, its suit count and its term of
// the rank multiset at each place.
struct Deck {
    std::array<std::uint64_t, DeckCards> bit{};
    std::array<std::uint32_t, DeckCards> suit{};
    std::array<std::array<std::uint32_t, DeckCards>, HandCards> term{};

    Deck() {
        for (int index = 0; index < DeckCards; ++index) {
            const auto at = static_cast<std::size_t>(index);
            const std::int32_t id = cards::CardMask::GlobalIdOfIndex(index);
            const bool joker = id == cards::CardMask::JokerIndex;
            bit[at] = joker ? 0 : FortuneBonusClassifier::CardBit(id);
            suit[at] = joker ? 0 : FortuneBonusClassifier::SuitCountOf(id);
            for (int place = 0; place < HandCards; ++place)
                term[static_cast<std::size_t>(place)][at] =
                    RankMultiset::Term(place, RankMultiset::KindOfIndex(index));
        }
    }
};

// The category of every hand that holds no flush and cannot make one with the joker: it
// depends on the ranks alone, so one hand of each rank multiset gives it.
std::vector<std::uint8_t> CategoriesByRanks(const FortuneBonusClassifier& classifier) {
    std::vector<std::uint8_t> categories(RankMultiset::Count);
    for (std::uint32_t m = 0; m < RankMultiset::Count; ++m) {
        const std::uint64_t cards = cards::HouseWayRankTable::HandOf(m);
        if (cards == 0) continue;
        std::array<std::int32_t, HandCards> ids{};
        std::size_t n = 0;
        for (std::uint64_t rest = cards; rest != 0; rest &= rest - 1)
            ids[n++] = cards::CardMask::GlobalIdOfIndex(__builtin_ctzll(rest));
        categories[m] = static_cast<std::uint8_t>(classifier.ClassifyIds(ids));
    }
    return categories;
}

// The loops add one card at a time. A hand that cannot make a flush only counts its rank
// multiset, one addition and one increment; the others are classified card by card.
class ShareCounter {
public:
    ShareCounter(const FortuneBonusClassifier& fortuneBonus, const Deck& cards)
        : classifier(fortuneBonus), deck(cards), byRanks(RankMultiset::Count) {}

    void Count(const Share& share) {
        const auto& bit = deck.bit;
        const auto& suit = deck.suit;
        const auto& term = deck.term;
        const auto& last = term[6];
        constexpr std::size_t Naturals = DeckCards - 1;  // the joker is the last card
        const auto a = static_cast<std::size_t>(share.first);
        const auto b = static_cast<std::size_t>(share.second);
        const std::uint64_t m2 = bit[a] | bit[b];
        const std::uint32_t s2 = suit[a] + suit[b];
        const std::uint32_t i2 = term[0][a] + term[1][b];
        for (std::size_t c = b + 1; c + 4 < DeckCards; ++c) {
            const std::uint64_t m3 = m2 | bit[c];
            const std::uint32_t s3 = s2 + suit[c];
            const std::uint32_t i3 = i2 + term[2][c];
            for (std::size_t d = c + 1; d + 3 < DeckCards; ++d) {
                const std::uint64_t m4 = m3 | bit[d];
                const std::uint32_t s4 = s3 + suit[d];
                const std::uint32_t i4 = i3 + term[3][d];
                for (std::size_t e = d + 1; e + 2 < DeckCards; ++e) {
                    const std::uint64_t m5 = m4 | bit[e];
                    const std::uint32_t s5 = s4 + suit[e];
                    const std::uint32_t i5 = i4 + term[4][e];
                    for (std::size_t f = e + 1; f + 1 < DeckCards; ++f) {
                        const std::uint64_t m6 = m5 | bit[f];
                        const std::uint32_t s6 = s5 + suit[f];
                        const std::uint32_t i6 = i5 + term[5][f];
                        std::uint32_t* const counts = byRanks.data() + i6;
                        if (!FlushPossible(s6, 4)) {
                            // Every card of a rank makes the same multiset: one addition per
                            // rank. (A rank's four cards are side by side in bit order.)
                            for (std::size_t g = f + 1; g < Naturals; g = (g | 3) + 1)
                                counts[last[g]] += static_cast<std::uint32_t>((g | 3) + 1 - g);
                            ++counts[last[Naturals]];
                            continue;
                        }
                        for (std::size_t g = f + 1; g < Naturals; ++g) {
                            if (FlushPossible(s6 + suit[g], 5)) {
                                Add(classifier.Classify(m6 | bit[g], s6 + suit[g], false));
                            } else {
                                ++counts[last[g]];
                            }
                        }
                        Add(classifier.Classify(m6, s6, true));
                    }
                }
            }
        }
    }

    // The hands counted by their ranks go to their categories.
    void Finish(const std::vector<std::uint8_t>& categories, Counts& totals) const {
        for (std::uint32_t m = 0; m < RankMultiset::Count; ++m)
            if (byRanks[m] != 0) totals[categories[m]] += byRanks[m];
        for (std::size_t k = 0; k < totals.size(); ++k) totals[k] += bySuits[k];
    }

private:
    void Add(cards::CardCombination::Type type) { ++bySuits[static_cast<std::size_t>(type)]; }

    const FortuneBonusClassifier& classifier;
    const Deck& deck;
    std::vector<std::uint32_t> byRanks;
    Counts bySuits{};
};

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
    const Deck deck;
    const std::vector<std::uint8_t> categories = CategoriesByRanks(classifier);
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
            ShareCounter counter(classifier, deck);
            for (std::size_t i = nextShare++; i < shares.size(); i = nextShare++) {
                counter.Count(shares[i]);
                handsDone += shares[i].hands;
            }
            counter.Finish(categories, counts);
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
