/*
 * Turns lines of cards into tables of odds. Run reads the arguments into one set of options, then
 * hands each non-blank line to AdviseLine, which parses it, has SettingOdds::Compute count it and
 * formats the settings. A refused argument ends the run with status 2 before any input is read,
 * while a failed line only makes the final status 1.
 */
#include "tools/AdviseCommand.h"

#include <charconv>
#include <cstdio>
#include <istream>
#include <ostream>
#include <vector>

#include "cards/CardNotation.h"
#include "cards/DeckGenerator.h"
#include "tools/PrintableText.h"
#include "tools/TableOptions.h"
#include "tools/ValueOption.h"

namespace paigow::tools {

namespace {

using rules::SettingOdds;

// Each id indexes deck directly, so deck must be in global id order and hold every id passed.
std::string CardsText(std::span<const std::int32_t> ids, const cards::CardList& deck) {
    std::string text;
    for (std::int32_t id : ids) {
        if (!text.empty()) text += ' ';
        text += cards::CardNotation::Format(*deck[static_cast<std::size_t>(id)]);
    }
    return text;
}

}  // namespace

std::string AdviseCommand::AdviseLine(std::string_view line, const SettingOdds::Options& options,
                                      bool& ok) {
    // Stays false through every early return; only a full table sets it.
    ok = false;
    std::string error;
    const std::optional<cards::CardList> parsed = cards::CardNotation::ParseHand(line, error);
    if (!parsed) return "error\t" + PrintableText::Escape(error) + "\n\n";
    if (parsed->size() != RulesTool::HandSize) {
        return "error\texpected " + std::to_string(RulesTool::HandSize) + " cards, got " +
               std::to_string(parsed->size()) + "\n\n";
    }
    std::vector<std::int32_t> ids;
    for (const cards::CardPtr& card : *parsed) ids.push_back(card->GlobalId());
    const SettingOdds::Result result = SettingOdds::Compute(ids, options);
    if (!result.complete) return "error\tstopped before every dealer hand was settled\n\n";

    const cards::CardList deck = cards::DeckGenerator::GenerateOrdered();
    std::string out;
    for (const SettingOdds::Setting& setting : result.settings) {
        // The probabilities take 8 characters each, as in 0.453210, and the signed return 9: with
        // five tabs that is 38, well inside the buffer.
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "\t%.6f\t%.6f\t%.6f\t%+.6f\t", setting.win,
                      setting.push, setting.loss, setting.expectedReturn);
        out += CardsText(setting.low, deck) + '\t' + CardsText(setting.high, deck) + numbers +
               (setting.isHouseWay ? "H" : "-") + '\n';
    }
    ok = true;
    return out + '\n';
}

int AdviseCommand::Run(std::span<const std::string> args, RulesTool::Streams& streams) {
    SettingOdds::Options options;
    options.threads = 0;
    const auto refuse = [&streams](const std::string& why) {
        streams.err << "paigow-rules advise: " << why << '\n';
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string why;
        const TableOptions::Read read =
            TableOptions::Take(args, i, options.table, options.bankerChipPosition, why);
        if (read == TableOptions::Read::Refused) return refuse(why);
        if (read == TableOptions::Read::Taken) continue;
        std::string_view value;
        if (const auto threads = ValueOption::Read(args, i, "--threads", value);
            threads != ValueOption::Found::Other) {
            if (threads == ValueOption::Found::NoValue)
                return refuse(ValueOption::NeedsValue("--threads"));
            unsigned parsed = 0;
            // The whole value must be a number: 8x stops at the x and is refused, as are an empty
            // value, -1 and an overflow. 0 parses but is refused too, since options.threads uses
            // it for the default.
            const auto [end, failure] =
                std::from_chars(value.data(), value.data() + value.size(), parsed);
            if (failure != std::errc{} || end != value.data() + value.size() || parsed == 0 ||
                parsed > RulesTool::MaxThreads) {
                return refuse("--threads takes a number from 1 to " +
                              std::to_string(RulesTool::MaxThreads) + ", not '" +
                              PrintableText::Escape(value) + "'");
            }
            options.threads = parsed;
        } else {
            return refuse("unexpected argument '" + PrintableText::Escape(args[i]) + "'");
        }
    }

    bool anyFailed = false;
    std::size_t handNumber = 0;
    std::string line;
    while (std::getline(streams.in, line)) {
        if (RulesTool::IsBlank(line)) continue;
        ++handNumber;
        if (streams.errIsTerminal) {
            // Built anew for each hand, as it captures the hand's number by value. The leading
            // carriage return redraws one line: a share of 0.453 on the third hand ends it with
            // 45.3%.
            options.progress = [&streams, handNumber](double share) {
                char text[64];
                std::snprintf(text, sizeof text, "\radvise hand %zu %5.1f%%", handNumber,
                              100.0 * share);
                streams.err << text << std::flush;
            };
        }
        bool ok = false;
        const std::string answer = AdviseLine(line, options, ok);
        // Blanks the progress line: "advise hand 1 100.0%" is 20 characters, so 32 spaces cover it
        // with room for longer hand numbers.
        if (streams.errIsTerminal)
            streams.err << "\r" << std::string(32, ' ') << '\r' << std::flush;
        // Flushed for each hand, so a program feeding lines through a pipe gets each answer
        // without waiting for the input to end.
        streams.out << answer << std::flush;
        anyFailed = anyFailed || !ok;
    }
    return anyFailed ? 1 : 0;
}

}  // namespace paigow::tools
