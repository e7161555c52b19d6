/*
 * Checks the house way on hands written as text. Each row of the table goes through both the
 * production function and the rule-by-rule reference, so a failure shows whether one of them or
 * both left the expected answer. The helpers form one path: parse the text, sort and set a working
 * copy, then print the chosen cards in the order of the input. The remaining tests cover what the
 * table does not show: independence from the input order of different ranks, sorting in place, the
 * returned ids, and hands of the wrong size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/CardCombination.h"
#include "cards/CardNotation.h"
#include "cards/HandPointers.h"
#include "cards/HouseWayReference.h"

namespace paigow::cards {
namespace {

// A string that does not parse is reported with the parser's message and becomes an empty hand.
// EXPECT does not stop the test, so the fallback keeps the caller from reading a missing value.
CardList Hand(const std::string& text) {
    std::string error;
    auto cards = CardNotation::ParseHand(text, error);
    EXPECT_TRUE(cards.has_value()) << text << ": " << error;
    return cards.value_or(CardList{});
}

// The house way the table calls, or the rule-by-rule version it must agree with.
enum class Way { Table, RuleByRule };

// Takes the list by reference because both ways reorder it. The reference reads card positions and
// does not sort, so SortHand has to run before the pointers are taken; HandPointers is a named
// local so that its view stays valid through the call.
GlobalIdList LowIds(CardList& hand, Way way) {
    if (way == Way::Table) return CardCombination::HouseWay_GetLowHandCardIndices(hand);
    CardCombination::SortHand(hand);
    const HandPointers pointers(hand);
    return HouseWayReference::GetLowHandCardIndices(pointers.View());
}

// The low cards in the order of the input line, so expectations read like the hand.
std::string LowCards(const std::string& text, Way way = Way::Table) {
    const CardList given = Hand(text);
    // The choice is made on a copy, because setting the hand sorts it and the loop below needs the
    // dealing order.
    CardList working = given;
    const GlobalIdList low = LowIds(working, way);
    std::string out;
    std::size_t found = 0;
    for (const CardPtr& card : given) {
        if (!low.Contains(card->GlobalId())) continue;
        if (!out.empty()) out += ' ';
        out += CardNotation::Format(*card);
        ++found;
    }
    // Printing goes over the cards of the hand, so an id that matches none of them, or one
    // returned twice, would go unnoticed. Two ids with one card found differ in count, and the
    // added text makes the comparison fail.
    if (found != low.size()) out += " (+ids not in hand)";
    return out;
}

// The low text must list its cards in the order they stand in the hand text, not by rank: a hand
// ending in Ac whose king is spared expects "Kd Ac". The rule text appears in failure messages.
struct HouseWayCase {
    const char* hand;
    const char* low;
    const char* rule;
};

// Every rule of the house way with at least one hand; the hand is given in dealing order,
// which decides between cards of equal rank.
const HouseWayCase HouseWayCases[] = {
    // Five aces.
    {"X Ad Ac Ah As Kd Kc", "Kd Kc", "five aces with a pair of kings: the kings go low"},
    {"X Ad Ac Ah As 9d 9c", "X Ad", "five aces with another pair: joker and first ace go low"},
    {"X Ad Ac Ah As Kd Qc", "X Ad", "five aces, king without its pair"},
    // Four of a kind beside a pair or three of a kind.
    {"Ah Ad Ac As 9c 9d 2c", "Ah Ad", "four aces with a pair: the aces are split"},
    {"Ah Ad Ac As Kc Kd 2c", "Kc Kd", "four aces with kings: the kings go low"},
    {"Ah Ad Ac As Kc Kd Kh", "Kc Kd", "four aces with three kings: the first two kings"},
    {"X Ad Ac Ah 9c 9d 2c", "X Ad", "three aces and the joker count as four aces"},
    {"8h 8d 8c 8s Kc Kd 2c", "Kc Kd", "four eights with a pair: the pair goes low"},
    {"5h 5d 5c 5s 9h 9d 9c", "9h 9d", "four fives with three nines: two of the nines"},
    {"8h 8d 8c 8s X Ac 2c", "X Ac", "the joker pairs the ace beside the four"},
    // Four of a kind without a pair.
    {"5h 5d 5c 5s Kc 9d 2c", "Kc 9d", "small four stays together"},
    {"8h 8d 8c 8s Kc 9d 2c", "8h 8d", "middle four without an ace is split"},
    {"8h 8d 8c 8s Ac 9d 2c", "Ac 9d", "middle four with an ace stays together"},
    {"Th Td Tc Ts X 9d 2c", "X 9d", "middle four with the joker stays together"},
    {"Qh Qd Qc Qs Ac 9d 2c", "Qh Qd", "big four is split even with an ace"},
    // One pair beside a straight or flush.
    {"9h 9d 8c 7h 6s 5d 4c", "9h 9d", "the five others still make the straight"},
    {"Kh Kd Qs Jc Th 9d Ac", "Kd Ac", "king pair: the six without the ace keep a straight"},
    {"Js Jh Ts 8s 6s 2s Ad", "Jh Ad", "jack pair: the six without the ace keep a flush"},
    {"Ac Kd Qh Qd Js Tc 4h", "Ac Kd", "queen pair: ace and the next single card"},
    {"Ac Th Td 5s 4d 3c 2h", "Th Td", "the five others still make the wheel"},
    {"Ah Ad Ks Qc Jh Ts 2c", "Ad 2c", "ace pair: the two cards outside the straight"},
    {"X As Ks 9s 7s 4s 3h", "X 3h", "ace pair of the joker: one outside card and the joker"},
    {"X As Ks Qs Js 9d 2c", "9d 2c", "joker royal flush stays, pair of aces inside it"},
    {"9s 9d 8c 7h 6s 5d Ac", "9d Ac", "small pair with an ace: the cards outside the straight"},
    {"9s 9d 8c 7h 6s 5d Kc", "9d Kc", "no ace: the first two cards outside the straight"},
    // Two pairs, three of a kind and full houses beside a straight or flush.
    {"9h 9d 8h 8c 7h 6h 5h", "8h 8c", "two pairs are set as two pairs"},
    {"Th Td Tc 9h 8h 7h 6h", "Td Tc", "three tens beside a straight flush"},
    {"7h 7d 7c 6s 5d 4c 3h", "7d 7c", "three sevens beside a straight"},
    {"X Ad Ac 5h Ks 3d 2c", "Ac Ks", "the joker completes a wheel beside three aces"},
    {"X As Ah Ks 9s 7s 4s", "X Ah", "three aces beside a six-card flush"},
    {"X Ad Ac Kh Kd Qs Js", "Kh Kd", "full house beside a joker straight: the pair goes low"},
    {"X As Ah 9s 9h 5s 2s", "9s 9h", "full house beside a joker flush: the pair goes low"},
    // No group beside a straight or flush.
    {"As Ks 9s 7s 4s 2s Qh", "As Qh", "ace leaves a six-card flush"},
    {"Ah 2d 3c 4s 5h 6d Kc", "Ah Kc", "ace leaves a wheel that still holds a six-high straight"},
    {"9s 8s 7s 6s 5s 2s Kh", "9s Kh", "straight flush gives up its top for a flush"},
    {"As Ks Qs Js Ts 9s 2c", "As 2c", "royal flush gives up its ace for a straight flush"},
    {"Ts 9d 8c 7h 6s Kd 2c", "Kd 2c", "straight without a spare card stays"},
    {"Ts 9d 8c 7h 6s 5d Ac", "Ts Ac", "ten leaves the nine-high straight"},
    {"X Ks Qd Jc Th 9d 3c", "X 3c", "joker heads the low hand when a straight remains"},
    {"X Ks Qd Jc Th 5d 3c", "5d 3c", "joker stays in the straight"},
    // No straight or flush: one pair.
    {"Kh Kd 9c 7h 5s 3d 2c", "9c 7h", "pair stays high"},
    {"X As 9c 7h 6s 3d 2c", "9c 7h", "joker pair of aces stays high"},
    // Two pairs.
    {"Ah Ad 9c 9h 5s 3d 2c", "9c 9h", "aces over nines are split"},
    {"6h 6d 5c 5h Ks 3d 2c", "Ks 3d", "small pairs stay together with a king"},
    {"6h 6d 5c 5h Qs 3d 2c", "5c 5h", "small pairs are split without a king"},
    {"6h 6d 5c 5h X 3d 2c", "X 3d", "the joker keeps small pairs together, its straight ignored"},
    {"Th Td 5c 5h As 3d 2c", "As 3d", "middle pairs stay together with an ace"},
    {"Th Td 5c 5h Ks 3d 2c", "5c 5h", "middle pairs are split with a king"},
    {"Jh Jd 5c 5h As 3d 2c", "5c 5h", "big pairs are always split"},
    {"Jh Jd 5c 5h 8s 8d 2c", "Jh Jd", "three pairs: the highest goes low"},
    {"X Ac 5c 5h 8s 8d 2c", "X Ac", "three pairs with the joker: the aces go low"},
    // Three of a kind.
    {"7h 7d 7c 5h As 3d 2c", "5h As", "three sevens stay, the two best singles go low"},
    {"Ah Ad Ac 5h Ks 3d 2c", "Ah Ks", "three aces are split"},
    {"X Ad Ac 6h Ks 3d 2c", "X Ks", "three aces with the joker are split"},
    {"5h 5d 5c 9h 9s 9d Kc", "9h 9s", "two threes: two of the higher go low"},
    {"9h 9d 9c 5h 5s 5d Kc", "9h 9d", "two threes in the other order"},
    // Full house.
    {"9h 9d 9c 5h 5s 3d 2c", "5h 5s", "full house: the pair goes low"},
    {"9h 9d 9c 2h 2s Ad Kc", "Ad Kc", "pair of twos stays with ace-king"},
    {"9h 9d 9c 2h 2s X Kc", "X Kc", "pair of twos stays with joker-king"},
    {"9h 9d 9c 5h 5s Kd Kc", "Kd Kc", "three and two pairs: the higher pair goes low"},
    // Nothing.
    {"As Kd 9c 7h 5s 3d 2c", "Kd 9c", "ace-high stays high"},
    {"X Kd 9c 7h 5s 3d 2c", "Kd 9c", "joker-high stays high"},
};

// EXPECT lets the loop go on after a failure, so one run reports every row that disagrees.
// LowCards returns a std::string, which makes the comparison with the table's char pointer one of
// text, not of addresses.
TEST(HouseWay, SetsEveryRuleOfTheList) {
    for (const HouseWayCase& c : HouseWayCases) {
        EXPECT_EQ(LowCards(c.hand, Way::Table), c.low) << c.hand << " (" << c.rule << ")";
        EXPECT_EQ(LowCards(c.hand, Way::RuleByRule), c.low) << c.hand << " (" << c.rule << ")";
    }
}

// Ranks are shuffled here while cards of equal rank are left to the stable sort, since their input
// order does decide which of them is chosen.
TEST(HouseWay, DependsOnlyOnTheCardsNotOnTheirInputOrderOfDistinctRanks) {
    // Reordering cards of different ranks must not change the low cards; the sort decides.
    EXPECT_EQ(LowCards("2c 3d 5s 7h 9c Kd As"), "9c Kd");
    // The pairs of sixes and fives stay together because of the king, so Ks and the best remaining
    // single 3d go low; they print as "3d Ks" because the three was dealt first.
    EXPECT_EQ(LowCards("3d 2c 5c 5h Ks 6d 6h"), "3d Ks");
}

TEST(HouseWay, SortsTheGivenListInPlaceAndReturnsGlobalIds) {
    // Dealt out of order, so that an unsorted list would show. Sorted, the hand has no group,
    // straight or flush; the ace stays high and the second and third cards, Kd and 9c, go low.
    CardList hand = Hand("2c Kd 9c As 7h 5s 3d");
    const GlobalIdList low = CardCombination::HouseWay_GetLowHandCardIndices(hand);
    std::vector<std::string> sorted;
    for (const CardPtr& card : hand) sorted.push_back(CardNotation::Format(*card));
    EXPECT_EQ(sorted, (std::vector<std::string>{"As", "Kd", "9c", "7h", "5s", "3d", "2c"}));
    // King of diamonds is 13 x 1 + 11, nine of clubs 7.
    EXPECT_EQ(low, (GlobalIdList{24, 7}));

    // Cards of equal rank keep the order they were given in.
    CardList pairs = Hand("2c Ks 9s Kd 7h 9c 3d");
    // The return value is not needed, as this call is made for its effect on the list. Ks was
    // dealt before Kd and 9s before 9c, and both must stay that way: a sort that swapped them
    // could change which card of a pair goes low.
    CardCombination::HouseWay_GetLowHandCardIndices(pairs);
    sorted.clear();
    for (const CardPtr& card : pairs) sorted.push_back(CardNotation::Format(*card));
    EXPECT_EQ(sorted, (std::vector<std::string>{"Ks", "Kd", "9s", "9c", "7h", "3d", "2c"}));
}

TEST(HouseWay, GivesNoLowCardsForAHandThatIsNotSevenCards) {
    // These are six of the cards of the ace-high hand above, without its deuce, so the empty
    // answer comes from the count and not from the cards. The empty list is the extreme case,
    // where there is no first card to read.
    CardList six = Hand("As Kd 9c 7h 5s 3d");
    EXPECT_TRUE(CardCombination::HouseWay_GetLowHandCardIndices(six).empty());
    CardList none;
    EXPECT_TRUE(CardCombination::HouseWay_GetLowHandCardIndices(none).empty());
}

}  // namespace
}  // namespace paigow::cards
