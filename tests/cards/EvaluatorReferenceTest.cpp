// The evaluators work from packed rank counts and precomputed pattern tables. This test walks
// the game's rules literally (buckets sorted stably, patterns tried card by card) and checks
// that both give the same category and the same ids on many dealt hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardNotation.h"
#include "cards/DeckGenerator.h"
#include "cards/ListExtension.h"

namespace paigow::cards {
namespace {

using Type = CardCombination::Type;
using Ids = std::vector<std::int32_t>;

struct Finding {
    Type type = Type::None;
    Ids first;
    Ids second;
};

int Rank(const Card* card) {
    return static_cast<int>(card->Type());
}
// The group search counts the joker as an ace. The pattern search uses the raw Rank and adds the
// joker separately.
int Normalized(const Card* card) {
    return card->IsJoker() ? 14 : Rank(card);
}

// Puts the cards into one bucket per rank, brings the fullest buckets to the front and names the
// category from the first two sizes. All thirteen buckets exist even for an empty hand, so reading
// the first two is valid.
Finding Duplicates(HandView hand) {
    struct Bucket {
        int rank;
        Ids ids;
    };
    std::vector<Bucket> buckets;
    for (int rank = 2; rank <= 14; ++rank) buckets.push_back({rank, {}});
    for (const Card* card : hand)
        buckets[static_cast<std::size_t>(Normalized(card) - 2)].ids.push_back(card->GlobalId());
    // Buckets start in ascending rank order and the stable sort keeps that order among equal
    // sizes. With pairs of threes, eights and queens the front two are the threes and eights, and
    // the queens are not looked at. A plain sort could bring forward a different two.
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const Bucket& x, const Bucket& y) { return x.ids.size() > y.ids.size(); });
    const Bucket& a = buckets[0];
    const Bucket& b = buckets[1];
    if (a.ids.size() == 5) return {Type::FBFiveAces, a.ids, {}};
    if (a.ids.size() == 4) return {Type::FourOfAKind, a.ids, {}};
    if (a.ids.size() == 3 && b.ids.size() == 2) return {Type::FullHouse, a.ids, b.ids};
    // Two threes land here, since the full house asks for exactly two cards in the second bucket;
    // the lower three is reported.
    if (a.ids.size() == 3) return {Type::ThreeOfAKind, a.ids, {}};
    if (a.ids.size() == 2 && b.ids.size() == 2) {
        return a.rank > b.rank ? Finding{Type::TwoPair, a.ids, b.ids}
                               : Finding{Type::TwoPair, b.ids, a.ids};
    }
    if (a.ids.size() == 2) return {Type::Pair, a.ids, {}};
    return {};
}

// Returns the first pattern in table order that is complete, or one card short with a joker. An
// earlier pattern with the joker therefore beats a later natural one: X Kd Qc Jh Ts 9s gives
// broadway, not king high. A null suit accepts cards of any suit.
template <std::size_t Length, std::size_t Count>
Finding Patterns(HandView hand, const std::array<std::array<int, Length>, Count>& patterns,
                 const CardSuit* suit, bool hasJoker, std::array<Type, 3> natural,
                 std::array<Type, 3> wild) {
    for (std::size_t index = 0; index < Count; ++index) {
        Ids ids;
        for (int rank : patterns[index]) {
            // The break takes the first card of the rank in hand order, so a pair inside a
            // straight yields one id, the earlier one.
            for (const Card* card : hand) {
                if (Rank(card) == rank && (suit == nullptr || card->Suit() == *suit)) {
                    ids.push_back(card->GlobalId());
                    break;
                }
            }
        }
        // Rows 0 and 1 have their own types; rows from 2 on share the third.
        const std::size_t kind = std::min<std::size_t>(index, 2);
        if (ids.size() == Length) return {natural[kind], ids, {}};
        if (ids.size() == Length - 1 && hasJoker) {
            // The joker sorts ahead of the other cards, so it is the front card when hasJoker is
            // true. It goes last in the ids whichever rank it fills.
            ids.push_back(hand.front()->GlobalId());
            return {wild[kind], ids, {}};
        }
    }
    return {};
}

// The row order is part of the rules: Patterns stops at the first fit and gives rows 0 and 1
// special types, and RoyalMatch reads row 0 as the royal ranks. The wheel lists its ace first,
// which also fixes the order of its ids.
constexpr std::array<std::array<int, 5>, 10> Straights = {{{14, 13, 12, 11, 10},
                                                           {14, 2, 3, 4, 5},
                                                           {13, 12, 11, 10, 9},
                                                           {12, 11, 10, 9, 8},
                                                           {11, 10, 9, 8, 7},
                                                           {10, 9, 8, 7, 6},
                                                           {9, 8, 7, 6, 5},
                                                           {8, 7, 6, 5, 4},
                                                           {7, 6, 5, 4, 3},
                                                           {6, 5, 4, 3, 2}}};
constexpr std::array<std::array<int, 7>, 8> Straights7 = {{{14, 13, 12, 11, 10, 9, 8},
                                                           {14, 2, 3, 4, 5, 6, 7},
                                                           {13, 12, 11, 10, 9, 8, 7},
                                                           {12, 11, 10, 9, 8, 7, 6},
                                                           {11, 10, 9, 8, 7, 6, 5},
                                                           {10, 9, 8, 7, 6, 5, 4},
                                                           {9, 8, 7, 6, 5, 4, 3},
                                                           {8, 7, 6, 5, 4, 3, 2}}};

// Five suited cards make a flush alone, four need the joker. The joker is left out of the count
// but added to the ids even when five are already there.
Finding Flush(HandView hand, CardSuit suit, bool hasJoker) {
    std::vector<const Card*> suited;
    for (const Card* card : hand)
        if (card->Suit() == suit && !card->IsJoker()) suited.push_back(card);
    std::stable_sort(suited.begin(), suited.end(),
                     [](const Card* x, const Card* y) { return Rank(x) > Rank(y); });
    Ids ids;
    for (const Card* card : suited) ids.push_back(card->GlobalId());
    if (ids.size() >= 5 || (ids.size() == 4 && hasJoker)) {
        if (hasJoker) ids.push_back(hand.front()->GlobalId());
        return {Type::Flush, ids, {}};
    }
    return {};
}

// Kings and queens are counted in every suit, royal cards in the given suit only. For As X Qs Js
// Ts Qh Kd in spades the loop finds one king, two queens and four royal cards, with the king
// missing; the joker then raises kings to 2 and royal to 5. With two ranks missing the joker is
// not used.
Finding RoyalMatch(HandView hand, CardSuit suit, bool hasJoker) {
    int kings = 0;
    int queens = 0;
    std::vector<int> missing;
    std::size_t royal = 0;
    for (int rank : Straights[0]) {
        bool found = false;
        for (const Card* card : hand) {
            if (Rank(card) != rank) continue;
            if (rank == 13) ++kings;
            if (rank == 12) ++queens;
            if (card->Suit() == suit) {
                ++royal;
                found = true;
            }
        }
        if (!found) missing.push_back(rank);
    }
    if (missing.size() == 1 && hasJoker) {
        ++royal;
        if (missing[0] == 13) ++kings;
        if (missing[0] == 12) ++queens;
    }
    if (queens != 2 || kings != 2 || royal != 5) return {};
    Ids ids;
    for (const Card* card : hand) ids.push_back(card->GlobalId());
    return {Type::FBRoyalFlushPlusRoyalMatch, ids, {}};
}

void ExpectSame(const Finding& expected, const std::optional<HandResult>& actual, const char* what,
                const std::string& hand) {
    // The assertion returns from this helper only, so the dealing loop has to check for failure
    // itself.
    ASSERT_TRUE(actual.has_value()) << what << " " << hand;
    EXPECT_EQ(CardCombination::TypeName(actual->type), CardCombination::TypeName(expected.type))
        << what << " " << hand;
    EXPECT_EQ(actual->firstGlobalIDs.ToVector(), expected.first) << what << " " << hand;
    EXPECT_EQ(actual->secondGlobalIDs.ToVector(), expected.second) << what << " " << hand;
}

void CompareOn(const CardList& cards) {
    std::vector<const Card*> pointers;
    for (const CardPtr& card : cards) pointers.push_back(card.get());
    CardCombination::SortHand(std::span<const Card*>(pointers));
    const HandView hand(pointers.data(), pointers.size());
    const std::string text = CardNotation::FormatHand(cards);

    // The literal walk takes the joker flag and the suit from CardCombination instead of working
    // them out, so this test does not check those two functions independently.
    const bool hasJoker = CardCombination::HasJoker(hand);
    const CardSuit suit = CardCombination::GetMostCommonSuits(hand);
    const CardCombination::HandResultCollection collection(hand);
    ExpectSame(Duplicates(hand), collection.duplicateResult, "groups", text);
    ExpectSame(Patterns(hand, Straights, nullptr, hasJoker,
                        {Type::BroadwayStraight, Type::WheelStraight, Type::Straight},
                        {Type::BroadwayStraight, Type::WheelStraight, Type::Straight}),
               collection.straightResult, "straight", text);
    ExpectSame(Patterns(hand, Straights, &suit, hasJoker,
                        {Type::RoyalFlush, Type::WheelStraightFlush, Type::StraightFlush},
                        {Type::RoyalFlush, Type::WheelStraightFlush, Type::StraightFlush}),
               collection.straightFlushResult, "straight flush", text);
    ExpectSame(Flush(hand, suit, hasJoker), collection.flushResult, "flush", text);
    if (pointers.size() == 7) {
        ExpectSame(
            Patterns(hand, Straights7, &suit, hasJoker,
                     {Type::FBNatural7CardBroadwayStraightFlush,
                      Type::FBNatural7CardWheelStraightFlush, Type::FBNatural7CardStraightFlush},
                     {Type::FBWild7CardBroadwayStraightFlush, Type::FBWild7CardWheelStraightFlush,
                      Type::FBWild7CardStraightFlush}),
            collection.straightFlush7CardResult, "seven-card straight flush", text);
        ExpectSame(RoyalMatch(hand, suit, hasJoker), collection.royalFlushPlusRoyalMatchResult,
                   "royal match", text);
    }
}

TEST(EvaluatorReferenceTest, AgreesWithTheRulesOnDealtHands) {
    const CardList deck = DeckGenerator::GenerateOrdered();
    // Narrow decks make the rare findings common: few ranks in few suits for groups, flushes
    // and straight flushes; one suit for seven-card straight flushes; the royal ranks of every
    // suit for five aces and royal matches.
    const auto deckOf = [&deck](auto keep) {
        CardList cards;
        for (const CardPtr& card : deck)
            if (card->IsJoker() || keep(*card)) cards.push_back(card);
        return cards;
    };
    // Leaves 25 cards: all hearts, the spades from the eight up, the kings and queens of the other
    // two suits, and the joker.
    const CardList rich = deckOf([](const Card& card) {
        const bool suited = card.Suit() == CardSuit::Heart || card.Suit() == CardSuit::Spade;
        return (suited && card.Type() >= CardType::Eight) || card.Type() == CardType::King ||
               card.Type() == CardType::Queen ||
               (card.Suit() == CardSuit::Heart && card.Type() <= CardType::Seven);
    });
    const CardList hearts = deckOf([](const Card& card) { return card.Suit() == CardSuit::Heart; });
    const CardList royals = deckOf([](const Card& card) { return card.Type() >= CardType::Ten; });
    const CardList* sources[] = {&deck, &rich, &hearts, &royals};
    const std::size_t sizes[] = {2, 5, 6, 7, 7};
    for (std::uint64_t seed = 1; seed <= 2500; ++seed) {
        const CardList& source = *sources[seed % 4];
        const CardList shuffled = ListExtension::Shuffle(source, seed);
        for (std::size_t size : sizes) {
            CardList hand(shuffled.begin(), shuffled.begin() + static_cast<std::ptrdiff_t>(size));
            // Every other hand holds the joker.
            if (seed % 8 < 4 && !CardCombination::HasJoker(HandPointers(hand).View())) {
                // Replacing the last card keeps the hand size, and the check above prevents a
                // second joker. Each deck is dealt with and without this step: seeds 1 and 5 both
                // use rich, but only seed 1 forces the joker in.
                hand.back() = deck.back();
            }
            CompareOn(hand);
            // Stops at the first hand that fails, so one broken rule is not reported again for
            // thousands of hands.
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace paigow::cards
