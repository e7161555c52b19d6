/*
 * Builds the finished record of a set hand from two classes and two card lists, and maps class
 * values to display text. The constructor stores its inputs, decides whether the set is foul and
 * then copies both names. The name lookups fold wheel and broadway variants into their plain
 * category before they read constant tables indexed by the enumerators' numeric values. Those
 * tables are built at compile time and never change, so the views and references handed out stay
 * valid for the whole run.
 */
#include "cards/CardCombinationData.h"

#include <utility>

namespace paigow::cards {

namespace {

using Type = CardCombination::Type;
using NameTable = std::array<std::string_view, CardCombination::TypeCount>;

// Entries not set here remain empty views. WheelStraight (18) and BroadwayStraight (19) are such
// gaps, reached by name only after normalising to Straight (17).
constexpr NameTable MakeNames() {
    NameTable names{};
    const auto set = [&names](Type type, std::string_view name) {
        names[static_cast<std::size_t>(type)] = name;
    };
    set(Type::None, "None");
    set(Type::TwoHigh, "Two High");
    set(Type::ThreeHigh, "Three High");
    set(Type::FourHigh, "Four High");
    set(Type::FiveHigh, "Five High");
    set(Type::SixHigh, "Six High");
    set(Type::SevenHigh, "Seven High");
    set(Type::EightHigh, "Eight High");
    set(Type::NineHigh, "Nine High");
    set(Type::TenHigh, "Ten High");
    set(Type::JackHigh, "Jack High");
    set(Type::QueenHigh, "Queen High");
    set(Type::KingHigh, "King High");
    set(Type::AceHigh, "Ace High");
    set(Type::Pair, "Pair");
    set(Type::TwoPair, "Two Pairs");
    set(Type::ThreeOfAKind, "Three Of A Kind");
    set(Type::Straight, "Straight");
    set(Type::Flush, "Flush");
    set(Type::FullHouse, "Full House");
    set(Type::FourOfAKind, "Four Of A Kind");
    set(Type::StraightFlush, "Straight Flush");
    set(Type::RoyalFlush, "Royal Flush");
    set(Type::FBStraight, "Straight");
    set(Type::FBThreeOfAKind, "Three Of A Kind");
    set(Type::FBFlush, "Flush");
    set(Type::FBFullHouse, "Full House");
    set(Type::FBFourOfAKind, "Four Of A Kind");
    set(Type::FBStraightFlush, "Straight Flush");
    set(Type::FBRoyalFlush, "Royal Flush");
    set(Type::FBFiveAces, "Five Aces");
    set(Type::FBWild7CardStraightFlush, "Wild 7-Card S/F");
    set(Type::FBRoyalFlushPlusRoyalMatch, "Royal Flush + R/M");
    set(Type::FBNatural7CardStraightFlush, "Natural 7-Card S/F");
    return names;
}

// Holds only the categories whose long text differs from the short one; an empty entry tells
// GetFullCombinationName to fall back.
constexpr NameTable MakeFullNames() {
    NameTable names{};
    names[static_cast<std::size_t>(Type::FBWild7CardStraightFlush)] = "WILD 7-CARD STRAIGHT FLUSH";
    names[static_cast<std::size_t>(Type::FBRoyalFlushPlusRoyalMatch)] = "ROYAL FLUSH + ROYAL MATCH";
    names[static_cast<std::size_t>(Type::FBNatural7CardStraightFlush)] =
        "NATURAL 7-CARD STRAIGHT FLUSH";
    return names;
}

constexpr NameTable ShortNames = MakeNames();
constexpr NameTable LongNames = MakeFullNames();
// The position is the numeric value of AceHighBonusType, so the order here must follow that
// enumeration.
constexpr std::array<std::string_view, 4> AceHighShortNames = {
    "Dealer and Player Ace-High", "Dealer Ace-High w/ Joker", "Dealer Ace-High No Joker", ""};
constexpr std::array<std::string_view, 4> AceHighLongNames = {"Dealer and Player Ace-High",
                                                              "Dealer Ace-High With Joker",
                                                              "Dealer Ace-High Without Joker", ""};

std::string_view Lookup(const NameTable& table, Type type) {
    const auto value = static_cast<std::int32_t>(type);
    // The enumeration has a fixed 32-bit underlying type, so a cast can produce a value outside
    // it; the negative test must come before the conversion to an unsigned index.
    if (value < 0 || value >= CardCombination::TypeCount) return {};
    return table[static_cast<std::size_t>(value)];
}

std::string_view LookupAceHigh(const std::array<std::string_view, 4>& table,
                               CardCombination::AceHighBonusType aceHighCase) {
    const auto value = static_cast<std::int32_t>(aceHighCase);
    if (value < 0 || value >= static_cast<std::int32_t>(table.size())) return {};
    return table[static_cast<std::size_t>(value)];
}

}  // namespace

CardCombinationData::CardCombinationData(Type lowType, Type highType, CardList low, CardList high)
    : lowHandType(lowType),
      highHandType(highType),
      lowHand(std::move(low)),
      highHand(std::move(high)) {
    // Runs in the body because it reads both classes and both lists, which the initialisers have
    // filled by then.
    CheckFoulCondition();
    lowHandName = GetCombinationName(lowHandType);
    highHandName = GetCombinationName(highHandType);
}

std::string CardCombinationData::Name() const {
    return lowHandName + " + " + highHandName;
}

// Leaves isFoul at its default of false unless a rule below proves the set foul.
void CardCombinationData::CheckFoulCondition() {
    // A low Pair (14) over a high AceHigh (13) is foul by class value alone, without looking at
    // the cards.
    if (static_cast<std::int32_t>(highHandType) < static_cast<std::int32_t>(lowHandType)) {
        isFoul = true;
        return;
    }
    if (lowHandType != Type::Pair || highHandType != Type::Pair) return;
    if (lowHand.empty() || !lowHand.front() || highHand.empty()) return;

    // Pairs against pairs compare by the rank of the pair alone.
    const CardType lowPair = CardCombination::CardTypeNormalizer(lowHand.front()->Type());
    // The high pair can sit anywhere among the sorted cards, so the evaluator locates it. It
    // reports only ids, hence the search below for a card that carries the rank.
    const HandResult highGroup = CardCombination::TypeDuplicateEvaluator(highHand);
    if (highGroup.firstGlobalIDs.empty()) return;
    for (const CardPtr& card : highHand) {
        if (card && card->GlobalId() == highGroup.firstGlobalIDs.front()) {
            const CardType highPair = CardCombination::CardTypeNormalizer(card->Type());
            // Kings low (13) over tens high (10) is foul; equal pairs are not.
            isFoul = highPair < lowPair;
            return;
        }
    }
}

std::string_view CardCombinationData::GetCombinationName(Type type) {
    return Lookup(ShortNames, CombiTypeNormalizer(type));
}

std::string_view CardCombinationData::GetFullCombinationName(Type type) {
    const std::string_view full = Lookup(LongNames, CombiTypeNormalizer(type));
    // Flush has no long entry and gives its short name, while a natural seven-card wheel
    // normalises to 41 and gives the long one.
    return full.empty() ? GetCombinationName(type) : full;
}

std::string_view CardCombinationData::GetAceHighCombinationName(AceHighBonusType aceHighCase) {
    return LookupAceHigh(AceHighShortNames, aceHighCase);
}

std::string_view CardCombinationData::GetFullAceHighCombinationName(AceHighBonusType aceHighCase) {
    return LookupAceHigh(AceHighLongNames, aceHighCase);
}

// Indexing this table directly skips the normalising step, so a wheel or broadway value reads an
// empty entry.
const std::array<std::string_view, CardCombination::TypeCount>& CardCombinationData::Names() {
    return ShortNames;
}

const std::array<std::string_view, CardCombination::TypeCount>& CardCombinationData::FullNames() {
    return LongNames;
}

const std::array<std::string_view, 4>& CardCombinationData::AceHighCombiNames() {
    return AceHighShortNames;
}

const std::array<std::string_view, 4>& CardCombinationData::AceHighFullCombiNames() {
    return AceHighLongNames;
}

}  // namespace paigow::cards
