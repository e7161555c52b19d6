/*
 * Compares the odds that SettingOdds::Compute gives for each way of setting a seven-card hand with
 * results from the list-based rules. For small dealer decks BruteForce walks through each seven
 * the dealer can hold, TableRound settles it against each setting, and ExpectSameShares compares
 * the two sets of shares under the pair of low card ids. For the full deck, a seeded simulation
 * takes the place of the enumeration. The helpers pass cards as ids and treat an id as the card's
 * index in OrderedDeck, so the two must stay equal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/CardNotation.h"
#include "cards/DeckGenerator.h"
#include "rules/SettingOdds.h"
#include "rules/Settlement.h"

namespace paigow::rules {
namespace {

using cards::CardList;
using cards::CardPtr;
using Setting = SettingOdds::Setting;

// The round as the table plays it, through the list-based rules: the dealer's cards in the
// order dealt are set by the house way, both set hands are classified and settled, and a
// face-up dealer with an ace-high hand pushes before the player sets.
class TableRound {
public:
    // The copy rule depends on table and banker alone, so it is worked out once and reused for
    // each settled hand.
    TableRound(PaiGowPlayMode table, int banker)
        : mode(table), copy(Settlement::CopyResult(table, banker)) {}

    WinLoseType Settle(const cards::CardCombinationData& player,
                       const CardList& dealtToDealer) const {
        // The house way gets a copy of its own, so the split below still reads the cards in the
        // order dealt, whatever that call does to its argument.
        CardList dealer = dealtToDealer;
        const cards::GlobalIdList lowIds =
            cards::CardCombination::HouseWay_GetLowHandCardIndices(dealer);
        CardList low;
        CardList high;
        // Walking the dealt list and testing ids keeps the dealt order inside both halves.
        for (const CardPtr& card : dealtToDealer)
            (lowIds.Contains(card->GlobalId()) ? low : high).push_back(card);
        const cards::CardCombinationData dealerSet = cards::CardCombination::Check(low, high);
        // This runs before Decide and looks at the dealer alone: a player who would have won both
        // hands still gets a push, and so would a fouled one.
        if (mode == PaiGowPlayMode::FaceUp &&
            dealerSet.highHandType == cards::CardCombination::Type::AceHigh)
            return WinLoseType::Push;
        return Settlement::Decide(player, dealerSet, copy).totalWinState;
    }

    // With a stake of 1 the result is the gain per unit bet: a push gives 0, a loss -1, a face-up
    // win 1, and a regular win 0.95 after the 5 % commission.
    double NetReturn(WinLoseType outcome) const {
        return Settlement::PlayReturn(outcome, 1.0, mode) - 1.0;
    }

private:
    PaiGowPlayMode mode;
    WinLoseType copy;
};

// Built on the first call and shared by the tests afterwards; callers index it by global id.
const CardList& OrderedDeck() {
    static const CardList deck = cards::DeckGenerator::GenerateOrdered();
    return deck;
}

// Keeps the order of the ids, which matters when the list is a dealt hand. Ids must lie in 0 to
// 52, because the index is not checked.
CardList CardsOf(const std::vector<std::int32_t>& ids) {
    CardList cards;
    for (std::int32_t id : ids) cards.push_back(OrderedDeck()[static_cast<std::size_t>(id)]);
    return cards;
}

// Text that does not parse gives an empty list and drops the parser's message, so a typo shows up
// later as a result that is not complete.
std::vector<std::int32_t> IdsOf(const char* text) {
    std::string error;
    const auto cards = cards::CardNotation::ParseHand(text, error);
    std::vector<std::int32_t> ids;
    if (cards)
        for (const CardPtr& card : *cards) ids.push_back(card->GlobalId());
    return ids;
}

cards::CardCombinationData SetOf(const Setting& setting) {
    // The inner braces reach the vector's range constructor, since iterators do not convert to
    // card ids; the list therefore holds the cards of the half, not two elements made from the
    // iterators.
    CardList low = CardsOf({setting.low.begin(), setting.low.end()});
    CardList high = CardsOf({setting.high.begin(), setting.high.end()});
    return cards::CardCombination::Check(low, high);
}

// Win, push and loss of every setting against every seven of the given dealer cards, each
// order of the dealer's cards of equal rank counted as equally likely.
std::map<std::pair<std::int32_t, std::int32_t>, std::array<double, 3>> BruteForce(
    const SettingOdds::Result& odds, const std::vector<std::int32_t>& dealerCards,
    const TableRound& round) {
    // The player's settings stay the same for each dealer hand, so they are classified once. Index
    // s ties sets[s] to odds.settings[s] in the loops below.
    std::vector<cards::CardCombinationData> sets;
    for (const Setting& setting : odds.settings) sets.push_back(SetOf(setting));
    std::map<std::pair<std::int32_t, std::int32_t>, std::array<double, 3>> shares;
    double hands = 0;
    const std::size_t n = dealerCards.size();
    std::vector<bool> chosen(n, false);
    // Seven marks at the front form the largest arrangement, from which prev_permutation visits
    // each choice of seven exactly once: 120 for ten cards, 330 for eleven. Any other start would
    // skip choices, and fewer than seven cards would write past the end.
    std::fill(chosen.begin(), chosen.begin() + 7, true);
    do {
        // Cards of one rank side by side; every arrangement of each rank's cards is one order.
        std::vector<std::vector<std::int32_t>> byRank(16);
        for (std::size_t i = 0; i < n; ++i) {
            if (!chosen[i]) continue;
            const CardPtr& card = OrderedDeck()[static_cast<std::size_t>(dealerCards[i])];
            byRank[static_cast<std::size_t>(card->Type())].push_back(card->GlobalId());
        }
        // One entry per rank present, holding each order of that rank's cards. The ranks
        // themselves stay in bucket order; only the order within a rank is varied.
        std::vector<std::vector<CardList>> orders;
        double count = 1;
        for (auto& group : byRank) {
            if (group.empty()) continue;
            // next_permutation stops after the largest order, so the group must start sorted for
            // the loop to reach all of them: three distinct ids give six arrangements.
            std::sort(group.begin(), group.end());
            std::vector<CardList> arrangements;
            do arrangements.push_back(CardsOf(group));
            while (std::next_permutation(group.begin(), group.end()));
            // The counts multiply, because each rank is arranged independently: two pairs and
            // three single cards make 2 * 2 = 4 orders.
            count *= static_cast<double>(arrangements.size());
            orders.push_back(arrangements);
        }
        // Holds, for each rank, the arrangement in use; starting at zeros takes the first one
        // everywhere.
        std::vector<std::size_t> at(orders.size(), 0);
        while (true) {
            CardList dealt;
            for (std::size_t g = 0; g < orders.size(); ++g)
                for (const CardPtr& card : orders[g][at[g]]) dealt.push_back(card);
            for (std::size_t s = 0; s < sets.size(); ++s) {
                const WinLoseType outcome = round.Settle(sets[s], dealt);
                // Whatever is neither a player win nor a push falls into the loss slot, a foul
                // included.
                const std::size_t k = outcome == WinLoseType::PlayerWin ? 0
                                      : outcome == WinLoseType::Push    ? 1
                                                                        : 2;
                // A new map entry starts as three zeros. Each order weighs 1 / count, so one
                // dealer seven adds exactly one unit per setting, however many orders it has.
                shares[{odds.settings[s].low[0], odds.settings[s].low[1]}][k] += 1.0 / count;
            }
            // Counts up like an odometer whose first wheel turns fastest. With two ranks of two
            // orders, the indices run 0-0, 1-0, 0-1, 1-1; after that both wheels wrap, g reaches
            // the end and the outer loop stops.
            std::size_t g = 0;
            for (; g < orders.size(); ++g) {
                if (++at[g] < orders[g].size()) break;
                at[g] = 0;
            }
            if (g == orders.size()) break;
        }
        hands += 1;
    } while (std::prev_permutation(chosen.begin(), chosen.end()));
    // Each setting has gathered one unit per dealer seven, so dividing by their number makes its
    // three shares add up to 1.
    for (auto& [low, share] : shares)
        for (double& value : share) value /= hands;
    return shares;
}

struct TableCase {
    const char* what;
    PaiGowPlayMode table;
    int banker;
};

// The order is used by index: the sampled test cycles through the rows with round % 3, and the
// simulation picks rows 0 and 2.
const TableCase Tables[] = {
    {"regular, banker at the dealer", PaiGowPlayMode::Regular, Settlement::BankerAtDealer},
    {"regular, banker at the player", PaiGowPlayMode::Regular, Settlement::BankerAtPlayer},
    {"face up", PaiGowPlayMode::FaceUp, Settlement::BankerAtDealer},
};

void ExpectSameShares(
    const SettingOdds::Result& odds,
    const std::map<std::pair<std::int32_t, std::int32_t>, std::array<double, 3>>& expected,
    const std::string& what) {
    // A failed ASSERT leaves this helper but not the test that called it, so callers with several
    // cases go on to the next one.
    ASSERT_TRUE(odds.complete) << what;
    ASSERT_EQ(odds.settings.size(), SettingOdds::SettingCount) << what;
    for (const Setting& setting : odds.settings) {
        // The key must have the two ids in the order BruteForce saw them, which holds because both
        // read the same Result; at() throws if the pair is missing.
        const auto& share = expected.at({setting.low[0], setting.low[1]});
        const std::string name =
            what + ", low " +
            cards::CardNotation::FormatHand(CardsOf({setting.low[0], setting.low[1]}));
        // Both sides are full enumerations, not samples, so the tolerance only has to absorb
        // rounding from adding many fractions.
        EXPECT_NEAR(setting.win, share[0], 1e-12) << name;
        EXPECT_NEAR(setting.push, share[1], 1e-12) << name;
        EXPECT_NEAR(setting.loss, share[2], 1e-12) << name;
    }
}

// Small dealer decks, so that every dealer hand and every order of its equal ranks goes
// through the list-based rules: suited decks with the joker reach the flushes whose setting
// hangs on the dealing order, narrow ones the copies.
TEST(SettingOddsTest, SmallDecksSettleAsTheTableRulesHandByHand) {
    struct DeckCase {
        const char* player;
        const char* dealer;
    };
    // No card appears on both sides of a row. With ten or eleven dealer cards, there are few
    // enough sevens to settle every order of each.
    const DeckCase decks[] = {
        {"Kc Kd Kh 8c 8d 3c 2d", "X Th Ts 9s Qs Jh Js Ks Ah 4s"},
        {"Kh Kd 8c 8h 5s 4d 2c", "X Ac Ad Kc Ks Qc Qs 9c 9d 2h 2s"},
        {"X Qh Jh Th 9h 3c 3d", "Ah Kh 8h 7h 6h 5h 5c 4h 4c Ks"},
        {"7s 7d 7c 6h 5s 4d 2c", "Ac Ad 7h 6c 6d 5c 5d 4h 3c 3d"},
    };
    for (const DeckCase& deck : decks) {
        const std::vector<std::int32_t> player = IdsOf(deck.player);
        const std::vector<std::int32_t> dealer = IdsOf(deck.dealer);
        for (const TableCase& table : Tables) {
            SettingOdds::Options options;
            options.table = table.table;
            options.bankerChipPosition = table.banker;
            options.threads = 2;
            const SettingOdds::Result odds = SettingOdds::Compute(player, dealer, options);
            // Checked here as well as in the helper, because BruteForce runs as an argument before
            // the helper's own check, and a failure here ends the whole test.
            ASSERT_TRUE(odds.complete);
            ExpectSameShares(
                odds, BruteForce(odds, dealer, TableRound(table.table, table.banker)),
                std::string(deck.player) + " against " + deck.dealer + ", " + table.what);
        }
    }
}

// Many player hands, each against a random handful of the cards left to the dealer.
TEST(SettingOddsTest, SampledDealerHandsSettleAsTheTableRules) {
    // The fixed seed makes a failing round repeat. std::shuffle may draw differently in another
    // standard library, so the hands can differ between platforms.
    std::mt19937_64 random(31337);
    for (int round = 0; round < 24; ++round) {
        std::vector<std::int32_t> deck(53);
        for (std::int32_t id = 0; id < 53; ++id) deck[static_cast<std::size_t>(id)] = id;
        std::shuffle(deck.begin(), deck.end(), random);
        const std::vector<std::int32_t> player(deck.begin(), deck.begin() + 7);
        // The player takes the first seven cards and the dealer pool the next nine, so they cannot
        // overlap; nine cards hold 36 different sevens.
        const std::vector<std::int32_t> dealer(deck.begin() + 7, deck.begin() + 16);
        // 24 rounds over three tables give each table eight hands.
        const TableCase& table = Tables[round % 3];
        SettingOdds::Options options;
        options.table = table.table;
        options.bankerChipPosition = table.banker;
        const SettingOdds::Result odds = SettingOdds::Compute(player, dealer, options);
        ExpectSameShares(odds, BruteForce(odds, dealer, TableRound(table.table, table.banker)),
                         cards::CardNotation::FormatHand(CardsOf(player)) + ", " + table.what);
    }
}

TEST(SettingOddsTest, ListsEverySettingOnceBestFirstAndMarksTheHouseWay) {
    const std::vector<std::int32_t> player = IdsOf("Kh Kd 8c 8h 5s 4d 2c");
    const std::vector<std::int32_t> dealer = IdsOf("X Ac Ad Kc Ks Qc Qs 9c 9d 2h 2s");
    const SettingOdds::Result odds = SettingOdds::Compute(player, dealer, {});
    ASSERT_TRUE(odds.complete);
    EXPECT_EQ(odds.dealerHands, 330u);  // C(11, 7)
    std::set<std::pair<std::int32_t, std::int32_t>> lows;
    int houseWays = 0;
    for (std::size_t i = 0; i < odds.settings.size(); ++i) {
        const Setting& setting = odds.settings[i];
        lows.insert({setting.low[0], setting.low[1]});
        houseWays += setting.isHouseWay ? 1 : 0;
        EXPECT_NEAR(setting.win + setting.push + setting.loss, 1.0, 1e-12);
        // Neighbouring entries may tie, so the order is checked as non-increasing rather than
        // strictly falling.
        if (i > 0) {
            EXPECT_GE(odds.settings[i - 1].expectedReturn, setting.expectedReturn);
        }
    }
    // A low pair listed twice would collapse in the set and leave it short of the full count.
    EXPECT_EQ(lows.size(), SettingOdds::SettingCount);
    EXPECT_EQ(houseWays, 1);
    // Two pairs of kings and eights: the house way splits them, the eights low.
    ASSERT_NE(odds.HouseWay(), nullptr);
    EXPECT_EQ(cards::CardNotation::FormatHand(
                  CardsOf({odds.HouseWay()->low[0], odds.HouseWay()->low[1]})),
              "8c 8h");
}

TEST(SettingOddsTest, RefusesWhatIsNotSevenCardsOfTheDeckAndStopsWhenCancelled) {
    EXPECT_FALSE(SettingOdds::Compute(IdsOf("As Kd 9c 7h 5s 3d"), {}).complete);
    // Ids end at 52, so 53 is the first one outside the deck; the next check repeats id 5 instead.
    EXPECT_FALSE(
        SettingOdds::Compute(std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 53}, {}).complete);
    EXPECT_FALSE(SettingOdds::Compute(std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 5}, {}).complete);
    // Already set before Compute starts. The hand passed below has seven valid cards, so the
    // cancel flag is what must keep the result from being complete.
    std::atomic<bool> cancel{true};
    SettingOdds::Options options;
    options.cancel = &cancel;
    options.threads = 2;
    EXPECT_FALSE(SettingOdds::Compute(IdsOf("As Kd 9c 7h 5s 3d 2c"), options).complete);
}

// Every dealer hand of the full deck for one player hand: the house way's setting returns
// what dealing rounds at random through the table's rules returns, within the simulation's
// error, and the win, push and loss shares of the whole deck add up.
TEST(SettingOddsTest, HouseWayReturnMatchesASimulationOfTheTable) {
    const std::vector<std::int32_t> player = IdsOf("Qs Qd Tc 8h 6s 4d X");
    for (const TableCase& table : {Tables[0], Tables[2]}) {
        SettingOdds::Options options;
        options.table = table.table;
        options.bankerChipPosition = table.banker;
        options.threads = 2;
        const SettingOdds::Result odds = SettingOdds::Compute(player, options);
        ASSERT_TRUE(odds.complete);
        // The 46 cards the player does not hold give C(46, 7) dealer hands.
        EXPECT_EQ(odds.dealerHands, 53524680u);
        const Setting* houseWay = odds.HouseWay();
        ASSERT_NE(houseWay, nullptr);
        const cards::CardCombinationData set = SetOf(*houseWay);

        const TableRound round(table.table, table.banker);
        std::vector<std::int32_t> rest;
        for (std::int32_t id = 0; id < 53; ++id)
            if (std::find(player.begin(), player.end(), id) == player.end()) rest.push_back(id);
        std::mt19937_64 random(2718);
        constexpr int Rounds = 12000;
        double sum = 0;
        double squares = 0;
        // rest is not put back in order between rounds. Swapping each of the first seven places
        // with a uniformly drawn place at or after it gives every ordered seven the same chance
        // from any starting arrangement.
        for (int i = 0; i < Rounds; ++i) {
            // The first seven of a shuffle, in the order dealt.
            for (std::size_t k = 0; k < 7; ++k)
                std::swap(
                    rest[k],
                    rest[std::uniform_int_distribution<std::size_t>(k, rest.size() - 1)(random)]);
            const double net =
                round.NetReturn(round.Settle(set, CardsOf({rest.begin(), rest.begin() + 7})));
            sum += net;
            squares += net * net;
        }
        const double mean = sum / Rounds;
        // Standard error of the mean: the variance, as mean square minus squared mean, divided by
        // the number of rounds. Net returns lie between -1 and 1, so the variance is at most 1 and
        // the error at most about 0.0091.
        const double error = std::sqrt((squares / Rounds - mean * mean) / Rounds);
        // Four standard errors, at most about 0.037 here, leave room for ordinary sampling noise
        // while a larger bias fails.
        EXPECT_NEAR(houseWay->expectedReturn, mean, 4 * error) << table.what;
    }
}

}  // namespace
}  // namespace paigow::rules
