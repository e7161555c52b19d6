/*
 * Holds the fixed content of the pay tables and dialogs: which rows are listed, in what order, and
 * the texts around them. PayTablesBuilder walks the arrays from the top of a panel downwards and
 * copies the texts into nodes, so the order here is the order on the screen. Everything is a
 * compile-time constant, and no object of the struct is needed.
 */
#pragma once

#include <array>
#include <string_view>

#include "cards/CardCombination.h"

namespace paigow::table {

// What the pay tables list and what the rules and jackpot dialogs say. The
// rows name only categories and cases the card rules pay.
struct PayTableContent {
    using Type = cards::CardCombination::Type;
    using AceHighBonusType = cards::CardCombination::AceHighBonusType;

    // Best first, as the player reads a pay table.
    static constexpr std::array<Type, 11> FortuneBonusRows{
        Type::FBNatural7CardStraightFlush,
        Type::FBRoyalFlushPlusRoyalMatch,
        Type::FBWild7CardStraightFlush,
        Type::FBFiveAces,
        Type::FBRoyalFlush,
        Type::FBStraightFlush,
        Type::FBFourOfAKind,
        Type::FBFullHouse,
        Type::FBFlush,
        Type::FBThreeOfAKind,
        Type::FBStraight,
    };
    // Highest prize first: by the rules text below, these rows pay 40, 15 and 5 to 1. The array
    // size is part of the type, so a new row needs a new count; with too few entries the rest
    // would be filled with the enum's zero value.
    static constexpr std::array<AceHighBonusType, 3> AceHighBonusRows{
        AceHighBonusType::PlayerAndDealer,
        AceHighBonusType::DealerJoker,
        AceHighBonusType::DealerNoJoker,
    };

    static constexpr std::string_view FortuneBonusTitle = "FORTUNE BONUS";
    static constexpr std::string_view FortuneBonusNote =
        "Paid on the best hand in your seven cards, win or lose, unless your hand is foul.";
    static constexpr std::string_view AceHighBonusTitle = "ACE HIGH BONUS";
    // Two lines of text, which is why the builder gives this note a box 72 high and the one-line
    // Fortune Bonus note only 36.
    static constexpr std::string_view AceHighBonusNote =
        "Paid when the dealer's high hand is only ace high and the round is pushed.\n"
        "Your cards are set by the house way to check for your own ace high.";
    static constexpr std::string_view RulesTitle = "HOW TO PLAY";

    // The line breaks are set by hand. The builder's box is 620 high for these eleven lines, about
    // 56 for each, so an added line needs a taller box or a shorter text.
    static constexpr std::string_view RegularRules =
        "You and the dealer each get seven cards from a deck of 52 cards and one joker.\n"
        "Set your cards into a two-card low hand and a five-card high hand.\n"
        "The high hand must outrank the low hand, or the hand is foul and loses.\n"
        "The joker counts as an ace, or fills a straight, a flush or a straight flush.\n"
        "Each of your hands plays against the dealer's hand of the same size.\n"
        "Win both: the play bet wins, less a 5% commission. Lose both: it loses.\n"
        "Win one and lose one: push, your bet comes back.\n"
        "A tie of one hand (a copy) goes to whoever holds the banker chip,\n"
        "which passes between you and the dealer from round to round.\n"
        "Not sure how to set? Tap HOUSE WAY and the cards are set for you.\n"
        "FORTUNE BONUS pays on your seven cards alone: hold the pay table for the prizes.";
    // The odds here are plain words, not taken from the card rules, so a changed payout has to be
    // changed here as well. The ten lines go into a box 560 high.
    static constexpr std::string_view FaceupRules =
        "The dealer's seven cards are dealt face up and set by the house way first.\n"
        "Then set your own: a two-card low hand and a five-card high hand.\n"
        "The high hand must outrank the low hand, or the hand is foul and loses.\n"
        "The joker counts as an ace, or fills a straight, a flush or a straight flush.\n"
        "Win both hands: the play bet pays even money, with no commission.\n"
        "Lose both: it loses. Win one and lose one: push.\n"
        "A tie of one hand (a copy) goes to the dealer.\n"
        "If the dealer's high hand is only ace high, the round is a push at once.\n"
        "ACE HIGH BONUS pays on that push: 40 to 1 when your hand is ace high too,\n"
        "15 to 1 when the dealer holds the joker, 5 to 1 otherwise.";

    static constexpr std::string_view JackpotTitle = "FORTUNE BONUS PRIZES";
    // As in the rules, the prizes are typed in and must be kept in step with the payouts by hand.
    static constexpr std::string_view JackpotInfo =
        "Place chips on the Fortune Bonus spot beside your play bet.\n"
        "The bonus pays on the best hand found in all seven of your cards,\n"
        "whatever happens to your play bet, unless your hand is foul.\n"
        "The top prize: a natural seven-card straight flush pays 8000 to 1.\n"
        "A royal flush with a royal match pays 2000 to 1,\n"
        "a seven-card straight flush with the joker 1000 to 1, five aces 400 to 1.\n"
        "A pair or two pair pays nothing.";
};

}  // namespace paigow::table
