/*
 * Settles showdowns typed one per line as two set hands, and writes the low, high and total
 * results. Run reads the table options once and then has RulesTool::AnswerLines call SettleLine
 * for each line. SettleLine splits at the semicolon, ParseSetHand at the slash, and ParseHalf
 * checks the number of cards; the first of them to fail fills error and ends that line. Two valid
 * hands then go to the settlement rules.
 */
#include "tools/SettleCommand.h"

#include <optional>
#include <ostream>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/CardNotation.h"
#include "rules/Settlement.h"
#include "tools/PrintableText.h"
#include "tools/TableOptions.h"

namespace paigow::tools {

namespace {

using cards::CardList;
using rules::PaiGowPlayMode;
using rules::Settlement;

constexpr std::size_t LowHandSize = 2;
constexpr std::size_t HighHandSize = 5;

// The initial values are the defaults the help text promises, used for whichever option is not
// given.
struct Options {
    rules::PaiGowPlayMode table = rules::PaiGowPlayMode::Regular;
    int banker = rules::Settlement::BankerAtDealer;
};

// Parses one half of a set hand; fills error naming the half when it is wrong.
std::optional<CardList> ParseHalf(std::string_view text, std::size_t expected,
                                  std::string_view what, std::string& error) {
    std::optional<CardList> cards = cards::CardNotation::ParseHand(text, error);
    if (!cards) return std::nullopt;
    // An empty half parses as zero cards, so this count is what refuses it, with "got 0".
    if (cards->size() != expected) {
        error = std::string(what) + ": expected " + std::to_string(expected) + " cards, got " +
                std::to_string(cards->size());
        return std::nullopt;
    }
    return cards;
}

std::optional<cards::CardCombinationData> ParseSetHand(std::string_view text, std::string_view seat,
                                                       std::string& error) {
    const std::size_t slash = text.find('/');
    // Exactly one slash is allowed, so the second search starts just behind the first.
    if (slash == std::string_view::npos || text.find('/', slash + 1) != std::string_view::npos) {
        error = std::string(seat) + " hand: expected the low cards, '/' and the high cards";
        return std::nullopt;
    }
    // The low half is read first, so when both halves are wrong the reason is about the low one.
    std::optional<CardList> low =
        ParseHalf(text.substr(0, slash), LowHandSize, std::string(seat) + " low hand", error);
    if (!low) return std::nullopt;
    std::optional<CardList> high =
        ParseHalf(text.substr(slash + 1), HighHandSize, std::string(seat) + " high hand", error);
    if (!high) return std::nullopt;
    return cards::CardCombination::Check(*low, *high);
}

}  // namespace

std::string SettleCommand::SettleLine(std::string_view line, rules::PaiGowPlayMode table,
                                      int bankerChipPosition, bool& ok) {
    ok = false;
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos ||
        line.find(';', semicolon + 1) != std::string_view::npos) {
        return "error\texpected the player's set hand, ';' and the dealer's";
    }
    std::string error;
    const auto player = ParseSetHand(line.substr(0, semicolon), "player", error);
    if (!player) return "error\t" + error;
    const auto dealer = ParseSetHand(line.substr(semicolon + 1), "dealer", error);
    if (!dealer) return "error\t" + error;
    // Both hands come from one deck: a card in both is a mistyped line.
    std::string allCards(line);
    for (char& c : allCards)
        if (c == '/' || c == ';') c = ' ';
    // The halves were parsed one by one, so a repeat across them has not been noticed yet. With
    // the separators blanked, the line reads as one hand of 14 cards, and ParseHand refuses a card
    // given twice. This also catches a card in both halves of the same hand.
    if (!cards::CardNotation::ParseHand(allCards, error)) return "error\t" + error;

    // Who takes a copy depends on the table and the banker chip, so CopyResult works that out
    // first. The player's hand goes before the dealer's.
    const rules::WinLoseLabelData result = rules::Settlement::Decide(
        *player, *dealer, rules::Settlement::CopyResult(table, bankerChipPosition));
    ok = true;
    return std::string(rules::WinLoseTypeName(result.lowType)) + '\t' +
           std::string(rules::WinLoseTypeName(result.highType)) + '\t' +
           std::string(rules::WinLoseTypeName(result.totalWinState));
}

int SettleCommand::Run(std::span<const std::string> args, RulesTool::Streams& streams) {
    Options options;
    // Returns the usage status, so a refusal is reported and returned in one statement.
    const auto refuse = [&streams](const std::string& why) {
        streams.err << "paigow-rules settle: " << why << '\n';
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string why;
        const TableOptions::Read read =
            TableOptions::Take(args, i, options.table, options.banker, why);
        if (read == TableOptions::Read::Refused) return refuse(why);
        // Take has already moved i past a separate value, so the loop goes on with the next unread
        // word.
        if (read == TableOptions::Read::Taken) continue;
        return refuse("unexpected argument '" + PrintableText::Escape(args[i]) + "'");
    }
    // Capturing options by reference works because AnswerLines has finished with the function
    // before Run returns.
    return RulesTool::AnswerLines(streams, [&options](std::string_view line, bool& ok) {
        return SettleLine(line, options.table, options.banker, ok);
    });
}

}  // namespace paigow::tools
