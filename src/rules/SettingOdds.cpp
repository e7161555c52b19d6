/*
 * Enumerates every seven-card hand the dealer's pool allows and tallies, for each way to split the
 * player's cards, how the low and high comparisons fall. Compute turns the splits into comparable
 * keys, cuts the hands into shares by their two lowest cards, and lets worker threads claim shares
 * from an atomic counter. A worker counts hands without a possible flush by rank pattern and
 * resolves them in Finish; the others go through Suited one by one. Once the threads are joined,
 * their tallies are summed and each cell is settled into win, push, loss and return. A split keeps
 * the same index in keys, tallies and settings until the final sort.
 */
#include "rules/SettingOdds.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/CardMask.h"
#include "cards/DeckGenerator.h"
#include "cards/HouseWayRankTable.h"
#include "cards/MaskHouseWay.h"
#include "cards/RankMultiset.h"
#include "cards/SetHandKey.h"

namespace paigow::rules {

namespace {

using cards::CardMask;
using cards::MaskHand;
using cards::RankMultiset;
using cards::SetHandKey;
using Key = SetHandKey::Key;
using Type = cards::CardCombination::Type;

constexpr int HandSize = 7;
constexpr std::size_t Settings = SettingOdds::SettingCount;

// Every dealer hand weighs this much; a hand whose dealing order matters splits it evenly over
// its orders. 144 = 4! x 3!, the most orders seven cards of the deck can have between equal
// ranks, and every smaller count divides it.
constexpr std::uint64_t HandWeight = 144;

// The comparison of one hand: 0 the player's, 1 the dealer's, 2 a copy.
constexpr int Player = 0;
constexpr int Dealer = 1;
constexpr int Copy = 2;
// A larger key wins. Equal keys give 0 + 2, so the result stays within 0 to 2; it serves as a
// base-three digit in the cell index and as an index into the winners array in Compute.
int Compare(Key player, Key dealer) {
    return (player < dealer ? Dealer : Player) + (player == dealer ? Copy : 0);
}

// [setting][dealer high hand ace-high][3 x low comparison + high comparison] -> weight.
using Cells = std::array<std::array<std::array<std::uint64_t, 9>, 2>, Settings>;

// Entry s of both arrays belongs to the s-th split in the order Compute generates them.
struct PlayerSettings {
    std::array<Key, Settings> low{};
    std::array<Key, Settings> high{};
};

// The cards the dealer may hold, in bit order, and what each adds to a hand.
struct Pool {
    // The number of entries in use; the arrays below share one index, the card's position in the
    // pool.
    int size = 0;
    std::array<std::uint64_t, 53> bit{};
    std::array<std::uint32_t, 53> suitCount{};  // one in the byte of its suit; 0 for the joker
    // Indexed by place in the hand, then by card. The seven terms of a hand, one per place from
    // its lowest card up, sum to the index of its rank pattern.
    std::array<std::array<std::uint32_t, 53>, HandSize> term{};
};

// One share of the work: every hand whose two lowest cards are these.
struct Share {
    // Both are positions in the pool, not bit indices.
    int first;
    int second;
    std::uint64_t hands;
};

// After step i the result is itself a binomial coefficient, so each division is exact as long as
// the multiplication comes first. Choose(6, 2) goes 1, 5, 15.
std::uint64_t Choose(std::uint64_t n, std::uint64_t k) {
    if (k > n) return 0;
    std::uint64_t result = 1;
    for (std::uint64_t i = 1; i <= k; ++i) result = result * (n - k + i) / i;
    return result;
}

// True when some suit could make a flush: five of the seven, or four beside the joker. Each
// count byte is at most 7, so adding 128 - needed sets its top bit exactly when it reaches.
bool FlushPossible(std::uint32_t suitCounts, std::uint32_t needed) {
    // For needed = 5 each byte gains 123: a count of 5 becomes 128 and sets the top bit, 4 stops
    // at 127. The largest sum, 7 + 124, stays below 256, so no suit carries into the next.
    return ((suitCounts + 0x01010101u * (128 - needed)) & 0x80808080u) != 0;
}

// One thread's tally. The pool and the player's keys are held by reference and must outlive it.
// Run may be called for many shares and only accumulates; Finish belongs after the last one and
// runs once, because it adds everything counted so far.
class Worker {
public:
    Worker(const Pool& cardPool, const PlayerSettings& playerSettings)
        : pool(cardPool), player(playerSettings), counts(RankMultiset::Count) {}

    // Visits each hand of the share once, with positions rising from a to g. Every loop level
    // carries the mask, suit counts and pattern index of the cards chosen so far, so the innermost
    // step adds just one card.
    void Run(const Share& share) {
        const int n = pool.size;
        const auto& bit = pool.bit;
        const auto& suit = pool.suitCount;
        const auto& term = pool.term;
        const auto a = static_cast<std::size_t>(share.first);
        const auto b = static_cast<std::size_t>(share.second);
        // The pool is in bit order, so a joker can only be its last entry. A share exists only for
        // pools of at least seven cards, which keeps n - 1 in range.
        const bool jokerLast =
            (pool.bit[static_cast<std::size_t>(n - 1)] & CardMask::JokerBit) != 0;
        const auto naturals = static_cast<std::size_t>(jokerLast ? n - 1 : n);
        const std::uint64_t m2 = bit[a] | bit[b];
        const std::uint32_t s2 = suit[a] + suit[b];
        const std::uint32_t i2 = term[0][a] + term[1][b];
        // The bound leaves room for the four cards still to be placed above c; the inner loops do
        // the same for three, two and one.
        for (std::size_t c = b + 1; c + 4 < static_cast<std::size_t>(n); ++c) {
            const std::uint64_t m3 = m2 | bit[c];
            const std::uint32_t s3 = s2 + suit[c];
            const std::uint32_t i3 = i2 + term[2][c];
            for (std::size_t d = c + 1; d + 3 < static_cast<std::size_t>(n); ++d) {
                const std::uint64_t m4 = m3 | bit[d];
                const std::uint32_t s4 = s3 + suit[d];
                const std::uint32_t i4 = i3 + term[3][d];
                for (std::size_t e = d + 1; e + 2 < static_cast<std::size_t>(n); ++e) {
                    const std::uint64_t m5 = m4 | bit[e];
                    const std::uint32_t s5 = s4 + suit[e];
                    const std::uint32_t i5 = i4 + term[4][e];
                    for (std::size_t f = e + 1; f + 1 < static_cast<std::size_t>(n); ++f) {
                        const std::uint64_t m6 = m5 | bit[f];
                        const std::uint32_t s6 = s5 + suit[f];
                        const std::uint32_t i6 = i5 + term[5][f];
                        const auto& last = term[6];
                        // Six cards with fewer than four in every suit cannot reach five with a
                        // natural card, nor four beside a joker, so this one test spares the whole
                        // inner loop its suit checks.
                        if (!FlushPossible(s6, 4)) {
                            // No seventh card makes a flush: the ranks alone decide.
                            for (std::size_t g = f + 1; g < naturals; ++g) ++counts[i6 + last[g]];
                        } else {
                            for (std::size_t g = f + 1; g < naturals; ++g) {
                                // The first test only says that a flush is within reach; without a
                                // joker the hand needs five of one suit, so most seventh cards can
                                // still go to the cheap count.
                                if (FlushPossible(s6 + suit[g], 5)) {
                                    Suited(m6 | bit[g]);
                                } else {
                                    ++counts[i6 + last[g]];
                                }
                            }
                        }
                        // The joker is handled apart because it adds nothing to the suit counts
                        // and lowers the flush threshold to four.
                        if (jokerLast) {
                            const std::size_t g = naturals;
                            if (FlushPossible(s6, 4)) {
                                Suited(m6 | bit[g]);
                            } else {
                                ++counts[i6 + last[g]];
                            }
                        }
                    }
                }
            }
        }
    }

    // Adds the hands counted by their ranks, then the cells into the totals.
    void Finish(Cells& totals) {
        const cards::HouseWayRankTable& table = cards::HouseWayRankTable::Shared();
        for (std::uint32_t m = 0; m < RankMultiset::Count; ++m) {
            // Patterns that did not occur are skipped, including those the pool cannot form.
            if (counts[m] == 0) continue;
            const cards::HouseWayRankTable::Set& set = table[m];
            // All hands of one pattern share the same keys, so one table entry stands for them
            // all. The factor puts them on the scale Suited uses, where a whole hand also weighs
            // HandWeight.
            Add(set.low, set.high, HandWeight * counts[m]);
        }
        for (std::size_t s = 0; s < Settings; ++s)
            for (std::size_t ace = 0; ace < 2; ++ace)
                for (std::size_t k = 0; k < 9; ++k) totals[s][ace][k] += cells[s][ace][k];
    }

private:
    void Add(Key low, Key high, std::uint64_t weight) {
        // This depends on the dealer's hand alone, so it is found once for all the settings. It is
        // kept apart because the face-up table pushes such hands whatever the comparisons say.
        const std::size_t ace = SetHandKey::ClassOf(high) == Type::AceHigh ? 1 : 0;
        for (std::size_t s = 0; s < Settings; ++s) {
            // Player low with a copied high is 3 x 0 + 2 = 2; dealer low with player high is 3 x 1
            // + 0 = 3.
            const auto cell = static_cast<std::size_t>(3 * Compare(player.low[s], low) +
                                                       Compare(player.high[s], high));
            cells[s][ace][cell] += weight;
        }
    }

    // A hand that may hold a flush: the house way reads its suits, and between cards of equal
    // rank the order they were dealt in, so every order counts.
    void Suited(std::uint64_t cardsHeld) {
        struct Group {
            int shift;
            int size;
            std::array<int, 4> suits;
        };
        // Three are enough, since each group takes at least two of the seven cards.
        std::array<Group, 3> groups{};
        std::size_t groupCount = 0;
        std::uint64_t orders = 1;
        for (int rank = CardMask::Two; rank <= CardMask::Ace; ++rank) {
            const std::uint64_t nibble = cardsHeld & CardMask::RankNibble(rank);
            const int size = CardMask::Count(nibble);
            if (size < 2) continue;
            Group& group = groups[groupCount++];
            group.shift = CardMask::BitIndex(rank, 0);
            group.size = size;
            int k = 0;
            // The suits must start in descending order: that is the first arrangement under
            // std::greater, and next_permutation would skip orders if it began anywhere else.
            for (int s = 3; s >= 0; --s)
                if ((nibble >> (group.shift + s)) & 1)
                    group.suits[static_cast<std::size_t>(k++)] = s;
            for (int i = 2; i <= size; ++i) orders *= static_cast<std::uint64_t>(i);
        }
        // Three of a kind with two pairs has 6 x 2 x 2 = 24 orders, each weighing 6; a hand of
        // seven different ranks has one order weighing 144.
        const std::uint64_t weight = HandWeight / orders;
        const MaskHand canonical = MaskHand::Canonical(cardsHeld);
        while (true) {
            MaskHand hand = canonical;
            for (std::size_t g = 0; g < groupCount; ++g) {
                const Group& group = groups[g];
                const std::uint64_t nibble = CardMask::RankNibble(group.shift / 4 + CardMask::Two);
                // Only the ranks held more than once are rebuilt. Within a rank the bit position
                // then tells the order dealt, while the suit mask that holds the bit tells the
                // card's real suit.
                hand.cards &= ~nibble;
                for (std::uint64_t& suitCards : hand.suits) suitCards &= ~nibble;
                // The k-th card dealt of the rank takes the k-th slot from the top.
                for (int k = 0; k < group.size; ++k) {
                    const std::uint64_t slot = std::uint64_t{1} << (group.shift + 3 - k);
                    hand.cards |= slot;
                    hand.suits[static_cast<std::size_t>(
                        group.suits[static_cast<std::size_t>(k)])] |= slot;
                }
            }
            // The low cards come back as slot bits, so they are removed from the suit masks as
            // well; left there, they would still count towards a flush in the high hand.
            const std::uint64_t low = cards::MaskHouseWay::LowCards(hand).cards;
            MaskHand high = hand;
            high.cards &= ~low;
            for (std::uint64_t& suitCards : high.suits) suitCards &= ~low;
            Add(SetHandKey::LowKey(low), SetHandKey::HighKey(high), weight);
            // The next order: the next arrangement of the first group that has one.
            std::size_t g = 0;
            for (; g < groupCount; ++g) {
                auto& suits = groups[g].suits;
                // Works like an odometer: a group that has run through its orders wraps back to
                // its first one and the next group advances. Groups of three and two give 6 x 2 =
                // 12 rounds, and the loop ends when every group has wrapped.
                if (std::next_permutation(suits.begin(), suits.begin() + groups[g].size,
                                          std::greater<>()))
                    break;
            }
            if (g == groupCount) break;
        }
    }

    const Pool& pool;
    const PlayerSettings& player;
    // Hands by rank pattern. 32 bits are enough: the largest pool, 46 cards, gives 53,524,680
    // hands in all.
    std::vector<std::uint32_t> counts;
    // Weights rather than hands, so they need 64 bits: 53,524,680 x 144 is already above 32 bits.
    Cells cells{};
};

}  // namespace

// The pointer leads into this result's own vector, so it lasts only as long as that vector is
// unchanged. An incomplete result has no settings and gives null.
const SettingOdds::Setting* SettingOdds::Result::HouseWay() const {
    for (const Setting& setting : settings)
        if (setting.isHouseWay) return &setting;
    return nullptr;
}

SettingOdds::Result SettingOdds::Compute(std::span<const std::int32_t> dealtIds,
                                         const Options& options) {
    // Invalid or repeated player ids are not checked here; the call below rejects them.
    std::vector<std::int32_t> rest;
    for (std::int32_t id = 0; id < cards::DeckGenerator::DeckSize; ++id)
        if (std::find(dealtIds.begin(), dealtIds.end(), id) == dealtIds.end()) rest.push_back(id);
    return Compute(dealtIds, rest, options);
}

SettingOdds::Result SettingOdds::Compute(std::span<const std::int32_t> dealtIds,
                                         std::span<const std::int32_t> dealerCards,
                                         const Options& options) {
    Result result;
    // Seven different cards of the deck, and a dealer's deck without them.
    std::uint64_t held = 0;
    for (std::int32_t id : dealtIds) {
        // The range is checked before the id is turned into a bit. Every early return hands back a
        // result with complete still false and no settings.
        if (id < 0 || id >= cards::DeckGenerator::DeckSize) return result;
        held |= CardMask::BitOfGlobalId(id);
    }
    // A repeated card sets the same bit twice, so seven ids with one duplicate count as six and
    // are refused.
    if (dealtIds.size() != HandSize || CardMask::Count(held) != HandSize) return result;
    std::uint64_t poolCards = 0;
    for (std::int32_t id : dealerCards) {
        if (id < 0 || id >= cards::DeckGenerator::DeckSize) return result;
        poolCards |= CardMask::BitOfGlobalId(id);
    }
    // Dealer cards that the player holds are dropped silently, and repeated ones have already
    // merged into one bit.
    poolCards &= ~held;

    // The player's cards as the table holds them, for the classes, the foul rule and the house
    // way, which read them in the order dealt.
    const cards::CardList deck = cards::DeckGenerator::GenerateOrdered();
    cards::CardList dealt;
    for (std::int32_t id : dealtIds) dealt.push_back(deck[static_cast<std::size_t>(id)]);
    // The house way gets its own list, so the deal order in dealt stays intact for the splits
    // below.
    cards::CardList forHouseWay = dealt;
    const cards::GlobalIdList houseWayLow =
        cards::CardCombination::HouseWay_GetLowHandCardIndices(forHouseWay);

    PlayerSettings player;
    std::vector<Setting> settings;
    for (std::size_t i = 0; i < HandSize; ++i) {
        // Pairs with i < j give 7 x 6 / 2 = 21 splits, which fills the fixed arrays exactly.
        for (std::size_t j = i + 1; j < HandSize; ++j) {
            Setting setting;
            cards::CardList low{dealt[i], dealt[j]};
            cards::CardList high;
            std::size_t h = 0;
            for (std::size_t k = 0; k < HandSize; ++k) {
                if (k == i || k == j) continue;
                high.push_back(dealt[k]);
                setting.high[h++] = dealt[k]->GlobalId();
            }
            setting.low = {dealt[i]->GlobalId(), dealt[j]->GlobalId()};
            setting.isHouseWay =
                houseWayLow.Contains(setting.low[0]) && houseWayLow.Contains(setting.low[1]);
            setting.isFoul = cards::CardCombination::Check(low, high).IsFoul();
            const std::uint64_t lowBits =
                CardMask::BitOfGlobalId(setting.low[0]) | CardMask::BitOfGlobalId(setting.low[1]);
            // Before the push, the size of the list is the index of this setting, so its keys land
            // in the matching slots.
            player.low[settings.size()] = SetHandKey::LowKey(lowBits);
            player.high[settings.size()] =
                SetHandKey::HighKey(MaskHand::Canonical(held & ~lowBits));
            settings.push_back(setting);
        }
    }

    Pool pool;
    // Each round clears the lowest set bit, which fills the pool in ascending order as Run
    // expects.
    for (std::uint64_t rest = poolCards; rest != 0; rest &= rest - 1) {
        const int index = __builtin_ctzll(rest);
        const auto at = static_cast<std::size_t>(pool.size++);
        pool.bit[at] = std::uint64_t{1} << index;
        // The low two bits of the index are the suit: index 6 is suit 2 and puts its one at bit
        // 16.
        pool.suitCount[at] = index == CardMask::JokerIndex ? 0 : 1u << (8 * (index & 3));
        for (int place = 0; place < HandSize; ++place)
            pool.term[static_cast<std::size_t>(place)][at] =
                RankMultiset::Term(place, RankMultiset::KindOfIndex(index));
    }
    std::vector<Share> shares;
    // A pool of fewer than seven cards yields no share at all, which later ends in an incomplete
    // result.
    for (int a = 0; a + HandSize <= pool.size; ++a) {
        for (int b = a + 1; b + HandSize - 1 <= pool.size; ++b) {
            // The other five cards come from above b. In a pool of 46 the first share has 44 cards
            // above it and 1,086,008 hands.
            const auto above = static_cast<std::uint64_t>(pool.size - 1 - b);
            shares.push_back({a, b, Choose(above, HandSize - 2)});
        }
    }
    // The biggest shares first, so the workers finish together.
    std::stable_sort(shares.begin(), shares.end(),
                     [](const Share& x, const Share& y) { return x.hands > y.hands; });
    std::uint64_t dealerHands = 0;
    for (const Share& share : shares) dealerHands += share.hands;

    unsigned threads = options.threads;
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of one.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(
        std::min<std::size_t>(threads, std::max<std::size_t>(1, shares.size())));
    // Relaxed order is enough because the flag only asks for a stop and guards no other data. It
    // is tested between shares, so a worker finishes the one it is running.
    const auto cancelled = [&options] {
        return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
    };

    std::atomic<std::size_t> nextShare{0};
    std::atomic<std::uint64_t> handsDone{0};
    // Starts at the full count, before any thread exists, so the progress loop cannot see zero
    // early.
    std::atomic<unsigned> running{threads};
    // Each worker writes to its own entry, so no lock is needed.
    std::vector<Cells> partial(threads);
    const cards::HouseWayRankTable& table = cards::HouseWayRankTable::Shared();
    (void)table;  // built here, before the workers share it
    const auto work = [&](std::size_t t) {
        Worker worker(pool, player);
        // The atomic increment gives each index to one worker. A share claimed after a cancel is
        // left undone, which does no harm because the whole result is then dropped.
        for (std::size_t i = nextShare++; i < shares.size() && !cancelled(); i = nextShare++) {
            worker.Run(shares[i]);
            handsDone += shares[i].hands;
        }
        worker.Finish(partial[t]);
        --running;
    };
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work, t);
    // Without a callback the calling thread goes straight to the joins and blocks there.
    if (options.progress) {
        while (running.load() > 0) {
            options.progress(dealerHands == 0 ? 1.0
                                              : static_cast<double>(handsDone.load()) /
                                                    static_cast<double>(dealerHands));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    for (std::thread& worker : workers) worker.join();
    // Checked after the joins, so a cancel that arrives after the last share still discards the
    // result.
    if (cancelled() || dealerHands == 0) return result;
    // The loop above can end before it has reported the finished state, so the full share is sent
    // once more.
    if (options.progress) options.progress(1.0);

    Cells totals{};
    for (const Cells& cells : partial)
        for (std::size_t s = 0; s < Settings; ++s)
            for (std::size_t ace = 0; ace < 2; ++ace)
                for (std::size_t k = 0; k < 9; ++k) totals[s][ace][k] += cells[s][ace][k];

    // Each cell settled by the table's rules.
    const WinLoseType copyResult =
        Settlement::CopyResult(options.table, options.bankerChipPosition);
    // Ordered to match the codes 0, 1 and 2 that Compare returns.
    const SetHandComparer::Winner winners[3] = {SetHandComparer::Winner::Player,
                                                SetHandComparer::Winner::Dealer,
                                                SetHandComparer::Winner::Copy};
    // The total weight of all dealer hands, so win, push and loss add up to one apart from
    // rounding.
    const double all = static_cast<double>(dealerHands * HandWeight);
    for (std::size_t s = 0; s < Settings; ++s) {
        Setting& setting = settings[s];
        std::uint64_t won = 0;
        std::uint64_t pushed = 0;
        std::uint64_t lost = 0;
        double returned = 0;
        for (std::size_t ace = 0; ace < 2; ++ace) {
            for (std::size_t k = 0; k < 9; ++k) {
                const std::uint64_t weight = totals[s][ace][k];
                if (weight == 0) continue;
                // A foul setting that is not pushed by the branch below keeps this value and
                // counts as lost.
                WinLoseType outcome = WinLoseType::PlayerFoul;
                if (ace == 1 && options.table == PaiGowPlayMode::FaceUp) {
                    // The forced push comes before the player sets the hand.
                    outcome = WinLoseType::Push;
                } else if (!setting.isFoul) {
                    // Cell 5 splits into 5 / 3 = 1, the dealer's low hand, and 5 % 3 = 2, a copied
                    // high hand. With the banker at the dealer that is a loss, with the banker at
                    // the player a push.
                    outcome =
                        Settlement::Outcome(Settlement::HandResult(winners[k / 3], copyResult),
                                            Settlement::HandResult(winners[k % 3], copyResult));
                }
                if (outcome == WinLoseType::PlayerWin) {
                    won += weight;
                } else if (outcome == WinLoseType::Push) {
                    pushed += weight;
                } else {
                    lost += weight;
                }
                // PlayReturn includes the stake, so subtracting one gives the net: 0 for a push,
                // -1 for a loss.
                returned += static_cast<double>(weight) *
                            (Settlement::PlayReturn(outcome, 1.0, options.table) - 1.0);
            }
        }
        setting.win = static_cast<double>(won) / all;
        setting.push = static_cast<double>(pushed) / all;
        setting.loss = static_cast<double>(lost) / all;
        setting.expectedReturn = returned / all;
    }
    // Must come after the settling loop, since sorting breaks the link between a setting's index
    // and its tallies. Full ties keep the order in which the splits were generated.
    std::stable_sort(settings.begin(), settings.end(), [](const Setting& x, const Setting& y) {
        if (x.expectedReturn != y.expectedReturn) return x.expectedReturn > y.expectedReturn;
        return x.win > y.win;
    });
    result.settings = std::move(settings);
    result.dealerHands = dealerHands;
    result.complete = true;
    return result;
}

}  // namespace paigow::rules
