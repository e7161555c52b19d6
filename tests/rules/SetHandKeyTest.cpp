#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/CardMask.h"
#include "cards/CardNotation.h"
#include "cards/DeckGenerator.h"
#include "cards/SetHandKey.h"
#include "rules/SetHandComparer.h"

namespace paigow::rules {
namespace {

using cards::CardList;
using cards::CardMask;
using cards::MaskHand;
using cards::SetHandKey;
using Winner = SetHandComparer::Winner;

// Set hands drawn from narrow decks, so that two of them often share their class and reach
// every tie-break: few ranks (groups, full houses, copies), few suits (flushes and straight
// flushes), runs (straights with and without the joker).
class KeyedHandSource {
public:
    explicit KeyedHandSource(std::uint64_t seed) : random(seed) {}

    // A narrow deck: the GlobalIds a set hand may be drawn from.
    std::vector<std::int32_t> Deck(int kind) {
        std::uniform_int_distribution<int> rankOf(2, 14);
        std::vector<int> ranks;
        std::vector<int> suits = {0, 1, 2, 3};
        switch (kind % 4) {
            case 0:  // the whole deck
                for (int r = 2; r <= 14; ++r) ranks.push_back(r);
                break;
            case 1:  // three or four ranks
                for (int k = 0; k < 3 + kind / 4 % 2; ++k) ranks.push_back(rankOf(random));
                break;
            case 2: {  // one suit, seven to nine ranks
                for (int r = 2; r <= 14; ++r) ranks.push_back(r);
                std::shuffle(ranks.begin(), ranks.end(), random);
                ranks.resize(7 + kind / 4 % 3);
                suits = {std::uniform_int_distribution<int>(0, 3)(random)};
                break;
            }
            default: {  // a run of six ranks (the ace also below the two)
                const int low = std::uniform_int_distribution<int>(1, 9)(random);
                for (int r = low; r < low + 6; ++r) ranks.push_back(r == 1 ? 14 : r);
                break;
            }
        }
        std::vector<std::int32_t> deck;
        for (int r : ranks)
            for (int s : suits) deck.push_back(13 * s + r - 2);
        std::sort(deck.begin(), deck.end());
        deck.erase(std::unique(deck.begin(), deck.end()), deck.end());
        if (kind % 3 != 0) deck.push_back(cards::DeckGenerator::JokerGlobalId);
        return deck;
    }

    // Seven distinct cards of the narrow deck (refilled from the whole deck when it is short),
    // the first two the low hand.
    std::array<std::int32_t, 7> Draw(std::vector<std::int32_t> deck) {
        std::shuffle(deck.begin(), deck.end(), random);
        std::array<bool, 53> taken{};
        std::array<std::int32_t, 7> ids{};
        std::size_t n = 0;
        for (std::int32_t id : deck) {
            if (n == ids.size()) break;
            taken[static_cast<std::size_t>(id)] = true;
            ids[n++] = id;
        }
        std::uniform_int_distribution<std::int32_t> any(0, 52);
        while (n < ids.size()) {
            const std::int32_t id = any(random);
            if (taken[static_cast<std::size_t>(id)]) continue;
            taken[static_cast<std::size_t>(id)] = true;
            ids[n++] = id;
        }
        std::shuffle(ids.begin(), ids.end(), random);
        return ids;
    }

private:
    std::mt19937_64 random;
};

struct KeyedSetHand {
    cards::CardCombinationData data;
    SetHandKey::Key low;
    SetHandKey::Key high;
    std::string text;
};

KeyedSetHand MakeKeyed(const CardList& deck, const std::array<std::int32_t, 7>& ids) {
    CardList low = {deck[static_cast<std::size_t>(ids[0])], deck[static_cast<std::size_t>(ids[1])]};
    CardList high;
    std::uint64_t lowMask = CardMask::BitOfGlobalId(ids[0]) | CardMask::BitOfGlobalId(ids[1]);
    std::uint64_t highMask = 0;
    for (std::size_t i = 2; i < 7; ++i) {
        high.push_back(deck[static_cast<std::size_t>(ids[i])]);
        highMask |= CardMask::BitOfGlobalId(ids[i]);
    }
    const std::string text =
        cards::CardNotation::FormatHand(low) + " / " + cards::CardNotation::FormatHand(high);
    return {cards::CardCombination::Check(low, high), SetHandKey::LowKey(lowMask),
            SetHandKey::HighKey(MaskHand::Canonical(highMask)), text};
}

Winner ByKey(SetHandKey::Key player, SetHandKey::Key dealer) {
    if (player > dealer) return Winner::Player;
    if (player < dealer) return Winner::Dealer;
    return Winner::Copy;
}

TEST(SetHandKeyTest, ClassesAndFoulsAreTheClassifiedHands) {
    const CardList deck = cards::DeckGenerator::GenerateOrdered();
    KeyedHandSource source(5150);
    int mismatches = 0;
    for (int i = 0; i < 40000; ++i) {
        const KeyedSetHand hand = MakeKeyed(deck, source.Draw(source.Deck(i)));
        const bool same = SetHandKey::ClassOf(hand.low) == hand.data.lowHandType &&
                          SetHandKey::ClassOf(hand.high) == hand.data.highHandType &&
                          SetHandKey::IsFoul(hand.low, hand.high) == hand.data.isFoul;
        if (!same && ++mismatches <= 10) {
            ADD_FAILURE() << hand.text << ": classified "
                          << cards::CardCombination::TypeName(hand.data.lowHandType) << " / "
                          << cards::CardCombination::TypeName(hand.data.highHandType)
                          << (hand.data.isFoul ? " foul" : "") << ", keyed "
                          << cards::CardCombination::TypeName(SetHandKey::ClassOf(hand.low))
                          << " / "
                          << cards::CardCombination::TypeName(SetHandKey::ClassOf(hand.high));
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Two hands from the same narrow deck: the keys must name the comparer's winner of each hand,
// copies included.
TEST(SetHandKeyTest, KeysOrderHandsAsTheComparer) {
    const CardList deck = cards::DeckGenerator::GenerateOrdered();
    KeyedHandSource source(8086);
    int mismatches = 0;
    int copies = 0;
    for (int i = 0; i < 40000; ++i) {
        const std::vector<std::int32_t> narrow = source.Deck(i);
        const KeyedSetHand player = MakeKeyed(deck, source.Draw(narrow));
        const KeyedSetHand dealer = MakeKeyed(deck, source.Draw(narrow));
        const SetHandComparer::Result expected = SetHandComparer::Compare(player.data, dealer.data);
        const SetHandComparer::Result keyed{ByKey(player.low, dealer.low),
                                            ByKey(player.high, dealer.high)};
        copies += expected.high == Winner::Copy ? 1 : 0;
        if (!(expected == keyed) && ++mismatches <= 10) {
            ADD_FAILURE() << player.text << " against " << dealer.text << ": low "
                          << static_cast<int>(expected.low) << " keyed "
                          << static_cast<int>(keyed.low) << ", high "
                          << static_cast<int>(expected.high) << " keyed "
                          << static_cast<int>(keyed.high);
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The narrow decks do reach the copies of high hands.
    EXPECT_GT(copies, 200);
}

}  // namespace
}  // namespace paigow::rules
