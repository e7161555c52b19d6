#pragma once

#include <span>
#include <string>
#include <string_view>

#include "rules/SettingOdds.h"
#include "tools/RulesTool.h"

namespace paigow::tools {

// paigow-rules advise: what each way to set a hand is worth, settled exactly against every
// hand the dealer can hold.
class AdviseCommand {
public:
    static constexpr std::string_view Synopsis =
        "advise [--table regular|faceup] [--banker dealer|player] [--threads N]";
    static constexpr std::string_view Help =
        "Reads lines of seven cards from standard input in the notation of eval, in the order\n"
        "they were dealt, and settles each of the 21 ways to set them against every one of the\n"
        "53,524,680 hands the dealer can hold from the other 46 cards, the dealer's set by the\n"
        "house way, by the table's copy, commission and forced-push rules. Writes, for each\n"
        "line, 21 tab-separated lines, best first, then an empty line:\n"
        "  1 the two low cards   2 the five high cards (both in input order)\n"
        "  3-5 the probabilities of winning, pushing and losing the play bet\n"
        "  6 the expected return per unit of play bet, net (a sure win is +0.95 at the\n"
        "    regular table and +1 face up, a sure loss -1)\n"
        "  7 H on the setting the house way makes, - on the others\n"
        "  --table regular|faceup   the table (default regular); face up, copies go to the\n"
        "                           dealer and an ace-high dealer pushes the round\n"
        "  --banker dealer|player   who holds the banker chip at the regular table, and so\n"
        "                           takes copies (default dealer)\n"
        "  --threads N              worker threads (default: one per core)\n"
        "Progress is shown on standard error when it is a terminal.\n"
        "A malformed line gives \"error\", a tab and the reason, then the empty line; the other\n"
        "lines go on. Exit status 1 when any line failed.\n";

    static int Run(std::span<const std::string> args, RulesTool::Streams& streams);

    // The 21 lines and the empty line for one line of seven cards, or "error", a tab, the
    // reason and the empty line; ok tells which.
    static std::string AdviseLine(std::string_view line, const rules::SettingOdds::Options& options,
                                  bool& ok);
};

}  // namespace paigow::tools
