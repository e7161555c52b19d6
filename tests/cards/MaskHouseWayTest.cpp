#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardMask.h"
#include "cards/CardNotation.h"
#include "cards/CompactHouseWay.h"
#include "cards/DeckGenerator.h"
#include "cards/HouseWayRankTable.h"
#include "cards/MaskHouseWay.h"
#include "cards/RankMultiset.h"
#include "cards/SetHandKey.h"

namespace paigow::cards {
namespace {

// Seven cards dealt at random, some built around the joker, groups, one suit or a run, so the
// rare rules of the house way are reached as well as the common ones.
class MaskHandDealer {
public:
    explicit MaskHandDealer(std::uint64_t seed) : random(seed) {}

    std::array<std::int32_t, 7> Deal(int kind) {
        std::vector<std::int32_t> fixed;
        std::uniform_int_distribution<int> rankOf(2, 14);
        std::uniform_int_distribution<int> suitOf(0, 3);
        const auto id = [](int rank, int suit) { return 13 * suit + rank - 2; };
        if (kind % 2 == 1) fixed.push_back(DeckGenerator::JokerGlobalId);
        switch (kind % 4) {
            case 1:  // several cards of a few ranks
                for (int g = 0; g < 3; ++g) {
                    const int rank = rankOf(random);
                    for (int k = 0; k < 1 + (kind / 4 + g) % 4; ++k)
                        fixed.push_back(id(rank, suitOf(random)));
                }
                break;
            case 2: {  // four to six cards of one suit
                const int suit = suitOf(random);
                for (int k = 0; k < 4 + (kind / 4) % 3; ++k)
                    fixed.push_back(id(rankOf(random), suit));
                break;
            }
            case 3: {  // a run, often with a pair inside
                const int top = 6 + (kind / 4) % 9;
                for (int r = top; r > top - 5; --r)
                    fixed.push_back(id(r == 1 ? 14 : r, suitOf(random)));
                fixed.push_back(id(top - (kind / 4) % 5, suitOf(random)));
                break;
            }
            default:
                break;
        }
        std::array<bool, 53> taken{};
        std::array<std::int32_t, 7> ids{};
        std::size_t n = 0;
        for (std::int32_t f : fixed) {
            if (n == ids.size() || taken[static_cast<std::size_t>(f)]) continue;
            taken[static_cast<std::size_t>(f)] = true;
            ids[n++] = f;
        }
        std::uniform_int_distribution<std::int32_t> any(0, DeckGenerator::DeckSize - 1);
        while (n < ids.size()) {
            const std::int32_t f = any(random);
            if (taken[static_cast<std::size_t>(f)]) continue;
            taken[static_cast<std::size_t>(f)] = true;
            ids[n++] = f;
        }
        std::shuffle(ids.begin(), ids.end(), random);
        return ids;
    }

private:
    std::mt19937_64 random;
};

class MaskHouseWayTest : public ::testing::Test {
protected:
    std::array<const Card*, 7> Cards(const std::array<std::int32_t, 7>& ids) const {
        std::array<const Card*, 7> cards{};
        for (std::size_t i = 0; i < ids.size(); ++i)
            cards[i] = deck[static_cast<std::size_t>(ids[i])].get();
        return cards;
    }
    std::string Text(const std::array<const Card*, 7>& cards) const {
        CardList hand;
        for (const Card* card : cards)
            hand.push_back(deck[static_cast<std::size_t>(card->GlobalId())]);
        return CardNotation::FormatHand(hand);
    }
    static std::uint64_t MaskOf(const std::array<std::int32_t, 7>& ids) {
        std::uint64_t mask = 0;
        for (std::int32_t id : ids) mask |= CardMask::BitOfGlobalId(id);
        return mask;
    }
    // The set hand's keys when the house way takes these low cards of the mask.
    static std::pair<SetHandKey::Key, SetHandKey::Key> Keys(std::uint64_t cards,
                                                            std::uint64_t low) {
        return {SetHandKey::LowKey(low), SetHandKey::HighKey(MaskHand::Canonical(cards & ~low))};
    }

    const CardList deck = DeckGenerator::GenerateOrdered();
};

// The game's ids in the game's order: the same as the list-based house way on the sorted hand,
// whatever order the cards were dealt in.
TEST_F(MaskHouseWayTest, SetsDealtHandsAsTheCompactHouseWayCardByCard) {
    MaskHandDealer dealer(20240611);
    int mismatches = 0;
    for (int i = 0; i < 120000; ++i) {
        const std::array<const Card*, 7> dealt = Cards(dealer.Deal(i));
        std::array<const Card*, 7> sorted = dealt;
        CardCombination::SortHand(std::span<const Card*>(sorted));
        const GlobalIdList expected =
            CompactHouseWay::GetLowHandCardIndices(HandView(sorted.data(), 7));
        const GlobalIdList actual = MaskHouseWay::GetLowHandCardIndices(HandView(dealt.data(), 7));
        if (!(expected == actual) && ++mismatches <= 10) {
            ADD_FAILURE() << Text(dealt) << ": compact "
                          << testing::PrintToString(expected.ToVector()) << ", mask "
                          << testing::PrintToString(actual.ToVector());
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The odds count a hand that cannot make a flush by its ranks alone, which forgets the dealing
// order: between cards of equal rank the order picks other cards but never other hands. (With
// a flush it can: Th Ts 9s Qs Ac Js Ks puts the straight flush high only when the ten of
// spades came first, so the odds count every order of such hands.)
TEST_F(MaskHouseWayTest, DealingOrderNeverChangesTheKeysOfHandsWithoutAFlush) {
    MaskHandDealer dealer(77);
    int checked = 0;
    int mismatches = 0;
    for (int i = 0; i < 60000; ++i) {
        const std::array<std::int32_t, 7> ids = dealer.Deal(i);
        const std::uint64_t cards = MaskOf(ids);
        const MaskHand hand = MaskHand::Canonical(cards);
        const int needed = (cards & CardMask::JokerBit) != 0 ? 4 : 5;
        bool flushPossible = false;
        for (std::uint64_t suit : hand.suits) flushPossible |= CardMask::Count(suit) >= needed;
        if (flushPossible) continue;
        ++checked;
        const std::array<const Card*, 7> dealt = Cards(ids);
        const GlobalIdList dealtLow =
            MaskHouseWay::GetLowHandCardIndices(HandView(dealt.data(), 7));
        std::uint64_t low = 0;
        for (std::int32_t id : dealtLow) low |= CardMask::BitOfGlobalId(id);
        if (Keys(cards, low) != Keys(cards, MaskHouseWay::LowCards(hand).cards) &&
            ++mismatches <= 10)
            ADD_FAILURE() << Text(dealt);
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(checked, 40000);
}

TEST_F(MaskHouseWayTest, HandsOutsideTheDeckAreSetByTheListRules) {
    // Two kings of spades and a sixth card of one rank cannot be masks; they still get an answer.
    const std::vector<std::int32_t> cases[] = {
        {11 + 39, 11 + 39, 11 + 39, 11, 11 + 13, 11 + 26, 0},
        {DeckGenerator::JokerGlobalId, DeckGenerator::JokerGlobalId, 1, 2, 3, 4, 5},
    };
    for (const auto& ids : cases) {
        CardList cards;
        std::array<const Card*, 7> dealt{};
        for (std::size_t i = 0; i < 7; ++i) {
            cards.push_back(deck[static_cast<std::size_t>(ids[i])]);
            dealt[i] = cards.back().get();
        }
        std::array<const Card*, 7> sorted = dealt;
        CardCombination::SortHand(std::span<const Card*>(sorted));
        EXPECT_EQ(MaskHouseWay::GetLowHandCardIndices(HandView(dealt.data(), 7)),
                  CompactHouseWay::GetLowHandCardIndices(HandView(sorted.data(), 7)))
            << CardNotation::FormatHand(cards);
    }
    std::array<const Card*, 6> six{};
    for (std::size_t i = 0; i < six.size(); ++i) six[i] = deck[i].get();
    EXPECT_TRUE(MaskHouseWay::GetLowHandCardIndices(HandView(six.data(), 6)).empty());
}

// Cards a deck cannot deal but whose ranks alone look like a hand: the same card three times
// (its rank still within four cards), a joker given a suit, a king without one. The mask of
// such a hand would lose or invent a card, so they too go to the list rules.
TEST_F(MaskHouseWayTest, CardsNoDeckDealsAreSetByTheListRules) {
    const Card aceOfSpades(CardType::Ace, CardSuit::Spade, 12 + 39);
    const Card suitedJoker(CardType::Joker, CardSuit::Spade, DeckGenerator::JokerGlobalId);
    const Card kingWithoutSuit(CardType::King, CardSuit::None, 11);
    const struct {
        const Card* odd;
        int copies;
    } cases[] = {{&aceOfSpades, 3}, {&aceOfSpades, 2}, {&suitedJoker, 1}, {&kingWithoutSuit, 1}};
    for (const auto& oddCase : cases) {
        std::array<const Card*, 7> dealt{};
        std::size_t n = 0;
        for (int k = 0; k < oddCase.copies; ++k) dealt[n++] = oddCase.odd;
        // Low cards of mixed suits and no ace or king: no flush, no group beside the odd card.
        for (std::int32_t id : {0, 14, 28, 42, 5, 19, 33}) {
            if (n == dealt.size()) break;
            dealt[n++] = deck[static_cast<std::size_t>(id)].get();
        }
        std::array<const Card*, 7> sorted = dealt;
        CardCombination::SortHand(std::span<const Card*>(sorted));
        EXPECT_EQ(MaskHouseWay::GetLowHandCardIndices(HandView(dealt.data(), 7)),
                  CompactHouseWay::GetLowHandCardIndices(HandView(sorted.data(), 7)))
            << Text(dealt);
    }
}

// The house way looks for a flush in sub-hands too (the six cards beside the top card, the
// cards beside a pair). Where a sub-hand's most common suit is not the hand's, the answer must
// still be the list rules' answer, in any dealing order.
TEST_F(MaskHouseWayTest, SubHandsWhoseMostCommonSuitIsNotTheHandsAreSetAsTheListRules) {
    const char* const hands[] = {
        "As Ks Qs Js 2h 3h X",  // four spades, three hearts and the joker
        "Ah Kh 9h 4h As Ks 7s",  // four hearts, three spades, a pair of aces and kings
        "Ac Qc 8c 5c Ad Qd 8d",  // four clubs, three diamonds, two pairs
        "Kd Qd Jd Td 9s 9h 9c",  // a straight flush of four with trips
        "Ah Th 7h 3h 2h As Ad",  // five hearts and trips of aces
        "X 6s 5s 4s 3d 3c 2d",  // four spades with the joker and a pair of threes
    };
    std::mt19937_64 random(5);
    for (const char* text : hands) {
        std::string error;
        const std::optional<CardList> parsed = CardNotation::ParseHand(text, error);
        ASSERT_TRUE(parsed.has_value() && parsed->size() == 7) << text << ": " << error;
        std::array<const Card*, 7> dealt{};
        for (std::size_t i = 0; i < 7; ++i)
            dealt[i] = deck[static_cast<std::size_t>((*parsed)[i]->GlobalId())].get();
        for (int order = 0; order < 24; ++order) {
            std::shuffle(dealt.begin(), dealt.end(), random);
            std::array<const Card*, 7> sorted = dealt;
            CardCombination::SortHand(std::span<const Card*>(sorted));
            ASSERT_EQ(MaskHouseWay::GetLowHandCardIndices(HandView(dealt.data(), 7)),
                      CompactHouseWay::GetLowHandCardIndices(HandView(sorted.data(), 7)))
                << Text(dealt);
        }
    }
}

// A hand that cannot make a flush is set by its ranks alone: the table built from one hand of
// each multiset gives every such hand's keys.
TEST_F(MaskHouseWayTest, RankTableGivesEveryHandWithoutAFlushItsKeys) {
    const HouseWayRankTable& table = HouseWayRankTable::Shared();
    MaskHandDealer dealer(99);
    int checked = 0;
    for (int i = 0; i < 60000; ++i) {
        const std::array<std::int32_t, 7> ids = dealer.Deal(i);
        const std::uint64_t cards = MaskOf(ids);
        const MaskHand hand = MaskHand::Canonical(cards);
        const int needed = (cards & CardMask::JokerBit) != 0 ? 4 : 5;
        bool flushPossible = false;
        for (std::uint64_t suit : hand.suits) flushPossible |= CardMask::Count(suit) >= needed;
        if (flushPossible) continue;
        ++checked;
        const auto expected = Keys(cards, MaskHouseWay::LowCards(hand).cards);
        const HouseWayRankTable::Set& set = table[RankMultiset::Of(cards)];
        ASSERT_EQ(std::make_pair(set.low, set.high), expected) << Text(Cards(ids));
    }
    EXPECT_GT(checked, 40000);
}

TEST(RankMultisetTest, NumbersEveryHandOfTheDeckOnce) {
    // Every number that is a hand comes back from its hand, and the hands are the multisets of
    // the deck: seven of fourteen kinds, at most four of a rank and one joker.
    std::uint32_t hands = 0;
    for (std::uint32_t m = 0; m < RankMultiset::Count; ++m) {
        const std::uint64_t cards = HouseWayRankTable::HandOf(m);
        if (cards == 0) continue;
        ++hands;
        ASSERT_EQ(CardMask::Count(cards), 7);
        ASSERT_EQ(RankMultiset::Of(cards), m);
    }
    // Seven natural ranks at most four of each, or six beside the joker.
    std::array<std::array<std::uint32_t, 8>, 14> ways{};  // [ranks used][cards]
    ways[0][0] = 1;
    for (int r = 1; r <= 13; ++r)
        for (int n = 0; n <= 7; ++n)
            for (int k = 0; k <= 4 && k <= n; ++k)
                ways[static_cast<std::size_t>(r)][static_cast<std::size_t>(n)] +=
                    ways[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(n - k)];
    EXPECT_EQ(hands, ways[13][7] + ways[13][6]);
}

}  // namespace
}  // namespace paigow::cards
