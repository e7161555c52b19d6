/*
 * Sends the first word of the command line to an entry of a command table, and implements the eval
 * and census commands. Commands that answer input line by line give AnswerLines a function that
 * turns one line into an answer and sets ok; AnswerLines does the reading, escapes error reasons
 * and works out the exit status. Eval passes EvalLine to it, while Census reads no input and
 * prints the result of a FortuneBonusCensus run. Wrong arguments return 2 before any hand is read
 * or counted.
 */
#include "tools/RulesTool.h"

#include <charconv>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "cards/CardNotation.h"
#include "tools/AdviseCommand.h"
#include "tools/FortuneBonusCensus.h"
#include "tools/PrintableText.h"
#include "tools/SettleCommand.h"
#include "tools/ValueOption.h"

namespace paigow::tools {

namespace {

using cards::CardCombination;
using cards::CardCombinationData;
using cards::CardList;
using cards::CardNotation;
using cards::CardPtr;
using cards::GlobalIdList;

// Looks at every word, so a help flag wins wherever it stands, even in the place of an option's
// value: census --threads -h prints the help.
bool WantsHelp(std::span<const std::string> args) {
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") return true;
    return false;
}

// Takes a share of 1, so 0.5 becomes " 50.0%". The width of 5 gives the same length from 0 to 100
// percent, so each progress line fully covers the one before it.
std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%5.1f%%", 100.0 * share);
    return text;
}

}  // namespace

const std::vector<RulesTool::Command>& RulesTool::Commands() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order here is the order of the usage text.
    static const std::vector<Command> commands{
        {"eval", "eval",
         "Reads lines of seven cards from standard input, separated by spaces, in the order\n"
         "they were dealt (which decides between cards of equal rank): ranks 2-9, T, J, Q, K, A\n"
         "and suits c, d, h, s; the joker is X. Example: As Kd 9c 7h 5s 3d 2c\n"
         "Writes one tab-separated line per hand:\n"
         "  1 Fortune Bonus category   2 its multiplier (0 when it pays nothing)\n"
         "  3-4 the two low cards of the house way, in input order\n"
         "  5-6 low and high class of the hand set by the house way\n"
         "  7-8 their display names    9 foul (0 or 1)\n"
         "A malformed line gives \"error\", a tab and the reason; the other lines go on.\n"
         "Exit status 1 when any line failed.\n",
         Eval},
        {"census", "census [--threads N]",
         "Classifies every one of the 154,143,080 seven-card hands of the 53-card deck and\n"
         "writes the count of each Fortune Bonus category, the TOTAL, the expected return of\n"
         "a one-chip Fortune Bonus bet (stake included) and the wall time.\n"
         "  --threads N   worker threads (default: one per core)\n"
         "Progress is shown on standard error when it is a terminal.\n",
         Census},
        {"settle", SettleCommand::Synopsis, SettleCommand::Help, SettleCommand::Run},
        {"advise", AdviseCommand::Synopsis, AdviseCommand::Help, AdviseCommand::Run},
    };
    return commands;
}

void RulesTool::WriteUsage(std::ostream& out) {
    out << "Usage: paigow-rules <command> [options]\n"
           "Checks hands against the Pai Gow Poker card rules.\n\nCommands:\n";
    for (const Command& command : Commands()) out << "  paigow-rules " << command.synopsis << '\n';
    out << "\n'paigow-rules <command> --help' describes a command.\n";
}

int RulesTool::Run(std::span<const std::string> args, Streams streams) {
    // Usage shown because of a mistake goes to err with status 2; usage that was asked for goes to
    // out with status 0.
    if (args.empty()) {
        WriteUsage(streams.err);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        WriteUsage(streams.out);
        return 0;
    }
    for (const Command& command : Commands()) {
        if (args[0] != command.name) continue;
        const auto rest = args.subspan(1);
        // Checked before the command sees its arguments, so asking for help reads no input and is
        // not refused over another wrong word.
        if (WantsHelp(rest)) {
            streams.out << "Usage: paigow-rules " << command.synopsis << "\n\n" << command.help;
            return 0;
        }
        return command.run(rest, streams);
    }
    streams.err << "paigow-rules: unknown command '" << PrintableText::Escape(args[0]) << "'\n";
    WriteUsage(streams.err);
    return 2;
}

// An empty line is blank too, as the search finds nothing in it. The carriage return counts
// because getline removes just the line feed of a CRLF line.
bool RulesTool::IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string RulesTool::EvalLine(std::string_view line, bool& ok) {
    // Stays false until the whole answer can be built, so each early return below reports a
    // failure.
    ok = false;
    std::string error;
    const std::optional<CardList> parsed = CardNotation::ParseHand(line, error);
    if (!parsed) return "error\t" + error;
    const CardList& given = *parsed;
    if (given.size() != HandSize) {
        return "error\texpected " + std::to_string(HandSize) + " cards, got " +
               std::to_string(given.size());
    }

    // The bonus check and the house way each get their own copy of the list, so given keeps the
    // dealt order whatever either call does to its argument.
    CardList forBonus = given;
    const auto [category, bonusIds] = CardCombination::CheckFortuneBonus(forBonus);
    const int multiplier = CardCombinationData::GetFortuneBonusMultiplier(category);

    CardList forHouseWay = given;
    const GlobalIdList lowIds = CardCombination::HouseWay_GetLowHandCardIndices(forHouseWay);
    // Walking given in input order keeps both halves in that order, which the two low-card columns
    // promise.
    CardList low;
    CardList high;
    for (const CardPtr& card : given)
        (lowIds.Contains(card->GlobalId()) ? low : high).push_back(card);
    // low[0] and low[1] are read next, so any other count has to leave here. With two low cards
    // the remaining five of the seven are in high.
    if (low.size() != 2) {
        return "error\tthe house way set " + std::to_string(low.size()) + " low cards";
    }
    // Formatted before Check is handed the lists, so the printed order does not depend on what
    // Check does with them.
    const std::string lowText[2] = {CardNotation::Format(*low[0]), CardNotation::Format(*low[1])};
    const CardCombinationData set = CardCombination::Check(low, high);

    std::ostringstream out;
    out << CardCombination::TypeName(category) << '\t' << multiplier << '\t' << lowText[0] << '\t'
        << lowText[1] << '\t' << CardCombination::TypeName(set.lowHandType) << '\t'
        << CardCombination::TypeName(set.highHandType) << '\t' << set.lowHandName << '\t'
        << set.highHandName << '\t' << (set.IsFoul() ? 1 : 0);
    ok = true;
    return out.str();
}

int RulesTool::AnswerLines(Streams& streams, const LineAnswer& answer) {
    constexpr std::string_view errorMark = "error\t";
    bool anyFailed = false;
    std::string line;
    while (std::getline(streams.in, line)) {
        if (IsBlank(line)) continue;
        bool ok = false;
        const std::string answered = answer(line, ok);
        // A good answer is written as it is, because its tabs separate the columns.
        if (ok) {
            streams.out << answered << '\n';
        } else {
            // A failed answer must begin with errorMark. The mark is cut off and written again
            // around the escaping, since Escape would turn its tab into \x09. An answer shorter
            // than the mark's six characters would make substr throw.
            const std::string_view reason = std::string_view(answered).substr(errorMark.size());
            streams.out << errorMark << PrintableText::Escape(reason) << '\n';
        }
        // One failure settles the exit status at 1, but the loop still answers the lines after it.
        anyFailed = anyFailed || !ok;
    }
    streams.out.flush();
    return anyFailed ? 1 : 0;
}

int RulesTool::Eval(std::span<const std::string> args, Streams& streams) {
    if (!args.empty()) {
        streams.err << "paigow-rules eval: unexpected argument '" << PrintableText::Escape(args[0])
                    << "'\n";
        return 2;
    }
    return AnswerLines(streams, EvalLine);
}

int RulesTool::Census(std::span<const std::string> args, Streams& streams) {
    // Stays 0, one thread per core, when the option is not given. If it is given twice, the later
    // value wins.
    unsigned threads = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view value;
        // On "--threads 4" this moves i onto the 4, and the loop's ++i then goes on to the next
        // unread word.
        const ValueOption::Found found = ValueOption::Read(args, i, "--threads", value);
        if (found == ValueOption::Found::NoValue) {
            streams.err << "paigow-rules census: " << ValueOption::NeedsValue("--threads") << '\n';
            return 2;
        }
        if (found == ValueOption::Found::Other) {
            streams.err << "paigow-rules census: unexpected argument '"
                        << PrintableText::Escape(args[i]) << "'\n";
            return 2;
        }
        unsigned parsed = 0;
        const auto [end, failure] =
            std::from_chars(value.data(), value.data() + value.size(), parsed);
        // from_chars stops at the first character that is no digit, so end must reach the end of
        // the value: "8x" parses as 8 but is refused. An empty value, a minus sign or a number too
        // big for unsigned fails the conversion. 0 is refused because Run takes it to mean one per
        // core.
        if (failure != std::errc{} || end != value.data() + value.size() || parsed == 0 ||
            parsed > MaxThreads) {
            streams.err << "paigow-rules census: --threads takes a number from 1 to " << MaxThreads
                        << ", not '" << PrintableText::Escape(value) << "'\n";
            return 2;
        }
        threads = parsed;
    }

    // Left empty when err is no terminal, which Run accepts as no progress wanted.
    std::function<void(double)> progress;
    if (streams.errIsTerminal) {
        progress = [&](double share) {
            // The carriage return makes each update overwrite the last one, and the flush shows it
            // although no line has ended.
            streams.err << "\rcensus " << Percent(share) << std::flush;
        };
    }
    const FortuneBonusCensus::Result result = FortuneBonusCensus::Run(threads, progress);
    // Ends the progress line, so later terminal output does not start in the middle of it.
    if (progress) streams.err << '\n';

    // counts is indexed by the numeric value of Type, so the index converts straight back to the
    // type.
    for (std::size_t i = 0; i < result.counts.size(); ++i) {
        const auto type = static_cast<CardCombination::Type>(i);
        // Every Fortune Bonus category, and the high-card classes of the hands that pay nothing.
        const bool isCategory = type >= CardCombination::Type::FBStraight;
        // Types below FBStraight appear when some hand fell into them; from FBStraight on a row is
        // written even for a count of zero.
        if (result.counts[i] == 0 && !isCategory) continue;
        streams.out << CardCombination::TypeName(type) << '\t' << result.counts[i] << '\n';
    }
    streams.out << "TOTAL\t" << result.total << '\n';
    char text[96];
    const double expected = result.ExpectedReturn();
    // The net figure takes the stake off: an expected return of 0.95 is shown as net -0.050000.
    std::snprintf(text, sizeof text, "EXPECTED_RETURN\t%.6f\t(net %+.6f per chip)\n", expected,
                  expected - 1.0);
    streams.out << text;
    std::snprintf(text, sizeof text, "WALL_TIME\t%.3f s\t%u threads\n", result.wallSeconds,
                  result.threads);
    streams.out << text;
    streams.out.flush();
    // The total is checked against the known number of hands; a mismatch gives status 1, after the
    // figures have been written.
    return result.total == FortuneBonusCensus::HandCount ? 0 : 1;
}

}  // namespace paigow::tools
