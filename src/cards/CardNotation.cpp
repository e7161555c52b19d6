/*
 * Turns short card text into Card objects and back. ParseHand splits a text at white space and
 * gives each token to Parse, which builds one card with its deck id or returns null; FormatHand
 * goes the other way through Format. Both directions index the same two letter strings, so a
 * letter's place there fixes its number.
 */
#include "cards/CardNotation.h"

#include <vector>

#include "cards/DeckGenerator.h"

namespace paigow::cards {

namespace {

// The index plus 2 is the rank value: 'T' at index 8 gives 10 and 'A' at index 12 gives 14.
constexpr std::string_view RankLetters = "23456789TJQKA";
// The index is cast straight to CardSuit, so the order must stay that of the enum's values.
constexpr std::string_view SuitLetters = "cdhs";

std::optional<CardType> ParseRank(char letter) {
    const char upper =
        (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    const auto at = RankLetters.find(upper);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<CardType>(static_cast<std::int32_t>(at) + 2);
}

std::optional<CardSuit> ParseSuit(char letter) {
    const char lower =
        (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
    const auto at = SuitLetters.find(lower);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<CardSuit>(at);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

CardPtr CardNotation::Parse(std::string_view token) {
    if (token == "X" || token == "x") {
        return std::make_shared<Card>(CardType::Joker, CardSuit::None,
                                      DeckGenerator::JokerGlobalId);
    }
    std::optional<CardType> rank;
    std::string_view suitPart;
    // A ten may also be written with two digits, as in "10h"; Format writes it back as "Th".
    if (token.size() == 3 && token.substr(0, 2) == "10") {
        rank = CardType::Ten;
        suitPart = token.substr(2);
    } else if (token.size() == 2) {
        rank = ParseRank(token[0]);
        suitPart = token.substr(1);
    }
    // Catches a token of the wrong length, which left rank unset, as well as an unknown rank
    // letter.
    if (!rank || suitPart.size() != 1) return nullptr;
    const std::optional<CardSuit> suit = ParseSuit(suitPart[0]);
    if (!suit) return nullptr;
    return std::make_shared<Card>(*rank, *suit, DeckGenerator::GlobalIdOf(*rank, *suit));
}

std::string CardNotation::Format(const Card& card) {
    if (card.IsJoker()) return "X";
    const auto rank = static_cast<std::int32_t>(card.Type());
    const auto suit = static_cast<std::int32_t>(card.Suit());
    std::string text;
    text += (rank >= 2 && rank <= 14) ? RankLetters[static_cast<std::size_t>(rank - 2)] : '?';
    text += (suit >= 0 && suit <= 3) ? SuitLetters[static_cast<std::size_t>(suit)] : '?';
    return text;
}

std::optional<CardList> CardNotation::ParseHand(std::string_view text, std::string& error) {
    CardList cards;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsSpace(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !IsSpace(text[end])) ++end;
        // White space at the end of the text leaves an empty token, which is not an error.
        if (end == at) break;
        const std::string_view token = text.substr(at, end - at);
        CardPtr card = Parse(token);
        if (!card) {
            error = "unknown card '" + std::string(token) + "'";
            return std::nullopt;
        }
        for (const CardPtr& earlier : cards) {
            if (*earlier == *card) {
                error = "card '" + std::string(token) + "' given twice";
                return std::nullopt;
            }
        }
        cards.push_back(std::move(card));
        at = end;
    }
    // An empty text gets here too and gives an empty list, not a failure.
    error.clear();
    return cards;
}

std::string CardNotation::FormatHand(const CardList& cards) {
    std::string text;
    for (const CardPtr& card : cards) {
        if (!text.empty()) text += ' ';
        // An absent card shows as "-", which ParseHand does not read back.
        text += card ? Format(*card) : "-";
    }
    return text;
}

}  // namespace paigow::cards
