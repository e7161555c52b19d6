/*
 * Tests deck building, card identity and text, shuffling, the stored card back, card notation and
 * the limits of the hand containers. Random sources with fixed outputs stand in for real ones, so
 * the expected orders can be worked out by hand, and a small map replaces the platform store.
 * Decks are mostly compared through their global ids.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>

#include "cards/Card.h"
#include "cards/CardBack.h"
#include "cards/CardNotation.h"
#include "cards/DeckGenerator.h"
#include "cards/HandPointers.h"
#include "cards/ListExtension.h"
#include "cards/TestHands.h"

namespace paigow::cards {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Lets two decks be compared by order and identity, whichever Card objects they hold.
std::vector<std::int32_t> GlobalIds(const CardList& cards) {
    std::vector<std::int32_t> ids;
    for (const CardPtr& card : cards) ids.push_back(card->GlobalId());
    return ids;
}

TEST(DeckTest, GeneratedDeckHoldsEveryCardOnceAndOneJoker) {
    const CardList deck = DeckGenerator::Generate();
    ASSERT_EQ(deck.size(), 53u);
    std::set<std::int32_t> ids;
    int jokers = 0;
    for (const CardPtr& card : deck) {
        ids.insert(card->GlobalId());
        if (card->IsJoker()) {
            ++jokers;
            EXPECT_EQ(card->Suit(), CardSuit::None);
            EXPECT_EQ(card->GlobalId(), 52);
        } else {
            // A suited card's id follows from its suit and rank: the Queen of hearts, suit 2 and
            // rank 12, has 13 * 2 + 12 - 2 = 36.
            EXPECT_NE(card->Suit(), CardSuit::None) << card->ToString();
            // The numbering: 13 per suit, Two first.
            EXPECT_EQ(card->GlobalId(),
                      13 * static_cast<int>(card->Suit()) + static_cast<int>(card->Type()) - 2);
        }
        EXPECT_FALSE(card->CardSelected());
    }
    EXPECT_EQ(jokers, 1);
    // 53 different ids with 0 the smallest and 52 the largest leave no gap, so these checks
    // together show that each id from 0 to 52 is there once.
    EXPECT_EQ(ids.size(), 53u);
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), 52);
}

TEST(DeckTest, OrderedDeckRunsClubsToSpadesTwoToAceThenJoker) {
    const CardList deck = DeckGenerator::GenerateOrdered();
    ASSERT_EQ(deck.size(), 53u);
    for (std::size_t i = 0; i < deck.size(); ++i)
        EXPECT_EQ(deck[i]->GlobalId(), static_cast<int>(i));
    // Spot checks at the seams: 12 ends the clubs, 13 starts the diamonds, 51 ends the spades, and
    // the joker follows.
    EXPECT_EQ(deck[12]->Type(), CardType::Ace);
    EXPECT_EQ(deck[12]->Suit(), CardSuit::Club);
    EXPECT_EQ(deck[13]->Type(), CardType::Two);
    EXPECT_EQ(deck[13]->Suit(), CardSuit::Diamond);
    EXPECT_EQ(deck[51]->Type(), CardType::Ace);
    EXPECT_EQ(deck[51]->Suit(), CardSuit::Spade);
    EXPECT_TRUE(deck[52]->IsJoker());
}

TEST(DeckTest, EachGenerateBuildsFreshCards) {
    const CardList first = DeckGenerator::Generate(7u);
    const CardList second = DeckGenerator::Generate(7u);
    EXPECT_EQ(GlobalIds(first), GlobalIds(second));  // same seed, same order
    // Selection is state of the Card object. If the two decks shared objects, the card selected in
    // first would show up as selected somewhere in second.
    first[0]->ToggleSelectedCard();
    for (const CardPtr& card : second) EXPECT_FALSE(card->IsSelected());
}

TEST(DeckTest, SeededDeckIsShuffled) {
    // A fixed seed makes the comparison below repeatable; with a random one, an unchanged order
    // would be possible, if very unlikely.
    const CardList deck = DeckGenerator::Generate(12345u);
    std::vector<std::int32_t> ids = GlobalIds(deck);
    std::vector<std::int32_t> ordered = GlobalIds(DeckGenerator::GenerateOrdered());
    EXPECT_NE(ids, ordered);
    std::sort(ids.begin(), ids.end());
    // The ordered ids already ascend from 0 to 52, so equality after sorting shows that the
    // shuffle neither lost nor repeated a card.
    EXPECT_EQ(ids, ordered);
}

TEST(CardTest, IdentityIsTheGlobalIdAlone) {
    // The constructor takes the id as given, which allows these mismatched cards: relabelled
    // shares just the id, otherAceOfClubs shares everything but the id.
    const Card aceOfClubs(CardType::Ace, CardSuit::Club, 12);
    const Card relabelled(CardType::Two, CardSuit::Heart, 12);
    const Card otherAceOfClubs(CardType::Ace, CardSuit::Club, 40);
    EXPECT_TRUE(aceOfClubs == relabelled);
    EXPECT_FALSE(aceOfClubs != relabelled);
    EXPECT_FALSE(aceOfClubs == otherAceOfClubs);
    EXPECT_TRUE(aceOfClubs != otherAceOfClubs);

    const CardPtr a = std::make_shared<Card>(CardType::Ace, CardSuit::Club, 12);
    const CardPtr b = std::make_shared<Card>(CardType::King, CardSuit::Spade, 12);
    const CardPtr absent;
    // a and b are separate objects with id 12, so the comparison must look at the cards and not at
    // the pointers. Two absent cards count as the same; an absent and a present one differ, in
    // either order.
    EXPECT_TRUE(SameCard(a, b));
    EXPECT_TRUE(SameCard(absent, CardPtr()));
    EXPECT_FALSE(SameCard(a, absent));
    EXPECT_FALSE(SameCard(absent, a));
}

TEST(CardTest, HashCodeWrapsInThirtyTwoBits) {
    struct Case {
        std::int32_t globalId;
        std::int32_t hash;
    };
    // Each hash is the id plus -2093202133, kept to 32 bits. For INT32_MIN the sum is -4240685781,
    // and adding 2^32 brings it to 54281515. Signed overflow is undefined in C++, so the sum
    // cannot be a plain int32 addition.
    const Case cases[] = {
        {0, -2093202133},
        {52, -2093202081},
        {INT32_MIN, 54281515},  // wraps below INT32_MIN
        {INT32_MAX, 54281514},  // -2093202133 + INT32_MAX
    };
    for (const Case& c : cases) {
        const Card card(CardType::Two, CardSuit::Club, c.globalId);
        EXPECT_EQ(card.GetHashCode(), c.hash) << c.globalId;
    }
    const Card a(CardType::Ace, CardSuit::Club, 12);
    const Card b(CardType::Two, CardSuit::Spade, 12);
    // Cards that compare equal must hash alike, or unordered containers could hold the same card
    // twice.
    EXPECT_EQ(std::hash<Card>{}(a), std::hash<Card>{}(b));
}

TEST(CardTest, ToStringNamesRankIdAndSuit) {
    const Card ace(CardType::Ace, CardSuit::Club, 12);
    EXPECT_EQ(ace.ToString(), "(Card - Type: Ace - GlobalId: 12 - Suit: Club)");
    // Relies on Card converting to std::string without a cast.
    const std::string asText = ace;
    EXPECT_EQ(asText, ace.ToString());
    const Card joker(CardType::Joker, CardSuit::None, 52);
    EXPECT_EQ(joker.ToString(), "(Card - Type: Joker - GlobalId: 52 - Suit: None)");
    EXPECT_EQ(Card(CardType::Ten, CardSuit::Diamond, 21).ToString(),
              "(Card - Type: Ten - GlobalId: 21 - Suit: Diamond)");
}

TEST(CardTest, SelectionTogglesAndClears) {
    Card card(CardType::Nine, CardSuit::Heart, 33);
    EXPECT_FALSE(card.IsSelected());
    // The toggle returns the new state, not the old one.
    EXPECT_TRUE(card.ToggleSelectedCard());
    EXPECT_TRUE(card.IsSelected());
    EXPECT_FALSE(card.ToggleSelectedCard());
    // Selects the card again, so that UnselectCard has something to clear.
    card.ToggleSelectedCard();
    card.UnselectCard();
    EXPECT_FALSE(card.CardSelected());
    EXPECT_FALSE(card.IsJoker());
    EXPECT_TRUE(Card(CardType::Joker, CardSuit::None, 52).IsJoker());
}

// Always the same output: every key is equal, so only the stable order decides.
struct ConstantGenerator {
    using result_type = std::uint64_t;
    // The standard generator requirements want min and max as constant expressions; here they span
    // all 64 bits.
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return UINT64_MAX; }
    result_type operator()() { return 1ull << 40; }
};

// Falling outputs far apart give falling keys, so the shuffle must reverse the input.
struct FallingGenerator {
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return UINT64_MAX; }
    // Yields 15 * 2^59 first, just under 2^63, and 2^59 less on each call. The sixteenth output is
    // 0, and the one after it wraps round to a large value, so a test may draw at most 16 outputs.
    result_type operator()() { return (next--) << 59; }
    std::uint64_t next = 15;
};

// Hands out the same seed on each request, so decks built from it repeat; both Range overrides
// return the lower bound.
class FixedSeedRandom final : public engine::Random {
public:
    std::int32_t Range(std::int32_t minInclusive, std::int32_t) override { return minInclusive; }
    float Range(float minInclusive, float) override { return minInclusive; }
    std::uint64_t NextSeed() override { return 99; }
};

TEST(ShuffleTest, EmptyAndSingleLists) {
    // No seed is needed, as lists of zero or one element have a single possible order.
    EXPECT_TRUE(ListExtension::Shuffle(std::vector<int>{}).empty());
    EXPECT_THAT(ListExtension::Shuffle(std::vector<int>{42}), ElementsAre(42));
}

TEST(ShuffleTest, ReturnsAPermutationAndLeavesTheInputAlone) {
    const std::vector<int> input = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<int> copy = input;
    std::vector<int> shuffled = ListExtension::Shuffle(copy, 2024u);
    // copy went into the shuffle and input did not, so a shuffle that worked in place would show
    // here.
    EXPECT_EQ(copy, input);
    EXPECT_NE(shuffled, input);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, input);
}

TEST(ShuffleTest, OrdersByAscendingKeyAndKeepsEqualKeysInInputOrder) {
    const std::vector<char> input = {'a', 'b', 'c', 'd', 'e'};
    ConstantGenerator constant;
    EXPECT_EQ(ListExtension::ShuffleWith(input, constant), input);
    FallingGenerator falling;
    // 'a' draws the largest key and 'e' the smallest, so ascending keys put 'e' first. Descending
    // keys would give the input back and fail.
    EXPECT_THAT(ListExtension::ShuffleWith(input, falling), ElementsAre('e', 'd', 'c', 'b', 'a'));
}

TEST(ShuffleTest, InjectedRandomnessFixesTheOrder) {
    FixedSeedRandom random;
    const CardList first = DeckGenerator::Generate(random);
    const CardList second = DeckGenerator::Generate(random);
    EXPECT_EQ(GlobalIds(first), GlobalIds(second));
    // Ties the injected source to the seeded overload: the deck must equal the one built from 99,
    // the value NextSeed returns.
    EXPECT_EQ(GlobalIds(first), GlobalIds(DeckGenerator::Generate(99u)));
}

// Enough of the platform store for the card back.
class MapStore final : public engine::KeyValueStore {
public:
    bool HasKey(std::string_view key) const override { return ints.count(std::string(key)) > 0; }
    void DeleteKey(std::string_view key) override { ints.erase(std::string(key)); }
    void DeleteAll() override { ints.clear(); }
    // Strings and floats are not kept: their setters do nothing and their getters return the
    // default.
    std::string GetString(std::string_view, std::string_view defaultValue) const override {
        return std::string(defaultValue);
    }
    float GetFloat(std::string_view, float defaultValue) const override { return defaultValue; }
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override {
        // A lookup with find leaves a missing key missing, where operator[] would insert it and
        // could not be used in a const method.
        auto it = ints.find(std::string(key));
        return it == ints.end() ? defaultValue : it->second;
    }
    void SetString(std::string_view, std::string_view) override {}
    void SetFloat(std::string_view, float) override {}
    void SetInt(std::string_view key, std::int32_t value) override {
        ints[std::string(key)] = value;
    }
    // The card back takes no part in transactions.
    bool BeginAtomicWrite() override { return false; }
    bool CommitAtomicWrite() override { return false; }
    void RollbackAtomicWrite() override {}
    // Public so that a test can look at the stored keys directly.
    std::map<std::string, std::int32_t> ints;
};

TEST(CardBackTest, ReadsAndWritesTheCardBackKeyWithDefaultZero) {
    MapStore store;
    EXPECT_EQ(CardBack::CurrentCardback(store), 0);
    CardBack::SetCurrentCardback(store, 3);
    // Reads the map itself, because a wrong key name used for both writing and reading would pass
    // a round trip.
    EXPECT_EQ(store.ints.at("CardBack"), 3);
    EXPECT_EQ(CardBack::CurrentCardback(store), 3);
}

TEST(CardNotationTest, ParsesTokensToDeckCards) {
    struct Case {
        const char* token;
        CardType type;
        CardSuit suit;
        std::int32_t globalId;
    };
    // Ten may be written T or 10. The ids follow the deck's numbering: Td is 13 * 1 + 10 - 2 = 21
    // and 10h is 13 * 2 + 10 - 2 = 34.
    const Case cases[] = {
        {"2c", CardType::Two, CardSuit::Club, 0},     {"Ac", CardType::Ace, CardSuit::Club, 12},
        {"2d", CardType::Two, CardSuit::Diamond, 13}, {"Td", CardType::Ten, CardSuit::Diamond, 21},
        {"10h", CardType::Ten, CardSuit::Heart, 34},  {"Qh", CardType::Queen, CardSuit::Heart, 36},
        {"As", CardType::Ace, CardSuit::Spade, 51},   {"X", CardType::Joker, CardSuit::None, 52},
    };
    for (const Case& c : cases) {
        const CardPtr card = CardNotation::Parse(c.token);
        // Stops the test on a null card, since the lines below dereference it.
        ASSERT_TRUE(card) << c.token;
        EXPECT_EQ(card->Type(), c.type) << c.token;
        EXPECT_EQ(card->Suit(), c.suit) << c.token;
        EXPECT_EQ(card->GlobalId(), c.globalId) << c.token;
    }
    // Each token breaks the notation in its own way, among them a missing suit, an unknown rank or
    // suit, a trailing letter, a doubled joker and a joker with a suit. Parse answers with a null
    // card.
    for (const char* bad : {"", "A", "Zs", "Ax", "Asd", "XX", "1s", "Xs", "11c"}) {
        EXPECT_FALSE(CardNotation::Parse(bad)) << bad;
    }
}

TEST(CardNotationTest, EveryDeckCardRoundTrips) {
    for (const CardPtr& card : DeckGenerator::GenerateOrdered()) {
        // Comparing ids over the whole deck also shows that no two cards share a token.
        const std::string token = CardNotation::Format(*card);
        const CardPtr parsed = CardNotation::Parse(token);
        ASSERT_TRUE(parsed) << token;
        EXPECT_EQ(parsed->GlobalId(), card->GlobalId()) << token;
    }
}

TEST(CardNotationTest, ParsesHandsAndNamesTheBadToken) {
    std::string error;
    // Leading, trailing and repeated separators are accepted, tabs included; FormatHand writes
    // single spaces and keeps the order.
    const auto hand = CardNotation::ParseHand("  As Kd\t9c 7h 5s 3d X ", error);
    ASSERT_TRUE(hand);
    EXPECT_EQ(CardNotation::FormatHand(*hand), "As Kd 9c 7h 5s 3d X");

    EXPECT_FALSE(CardNotation::ParseHand("As Kd 1c", error));
    EXPECT_EQ(error, "unknown card '1c'");
    // The same card twice is an error even though each token is valid by itself.
    EXPECT_FALSE(CardNotation::ParseHand("As Kd As", error));
    EXPECT_EQ(error, "card 'As' given twice");

    // An empty hand parses successfully, so a caller that needs a certain number of cards has to
    // check the size itself.
    const auto empty = CardNotation::ParseHand("", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(HandPointersTest, RefusesHandsTheEvaluatorsCannotHold) {
    // Seven cards are the most that fit; the eighth in the next check must throw rather than be
    // dropped.
    EXPECT_EQ(HandPointers(test::Hand("As Kd 9c 7h 5s 3d 2c")).View().size(), 7u);
    EXPECT_THROW(HandPointers(test::Hand("As Kd 9c 7h 5s 3d 2c 4h")), std::length_error);
    CardList withAbsent = test::Hand("As Kd");
    withAbsent.push_back(nullptr);
    // The braces matter: with parentheses, this statement would declare a new variable called
    // withAbsent instead of building a HandPointers from the list.
    EXPECT_THROW(HandPointers{withAbsent}, std::invalid_argument);

    GlobalIdList ids{1, 2, 3, 4, 5, 6, 7};
    // The list of ids is full at seven as well, and the refused push must leave the seven ids as
    // they were.
    EXPECT_THROW(ids.push_back(8), std::length_error);
    EXPECT_THAT(ids.ToVector(), ElementsAreArray({1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace paigow::cards
