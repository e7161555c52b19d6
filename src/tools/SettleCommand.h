#pragma once

#include <span>
#include <string>
#include <string_view>

#include "rules/PaiGowPlayMode.h"
#include "tools/RulesTool.h"

namespace paigow::tools {

// paigow-rules settle: who wins a showdown of two set hands, as the table
// settles it, for checking disputed rounds by hand.
class SettleCommand {
public:
    static constexpr std::string_view Synopsis =
        "settle [--table regular|faceup] [--banker dealer|player]";
    static constexpr std::string_view Help =
        "Reads showdowns from standard input, one a line: the player's set hand, a ';',\n"
        "then the dealer's, each as the two low cards, a '/' and the five high cards, in\n"
        "the card notation of eval. Example: Kh Qd / As Ks 9c 7h 5s ; Ah Jd / Qs Qc 8d 6d 2c\n"
        "Writes one tab-separated line per showdown: the low-hand result, the high-hand\n"
        "result and the round's outcome (PlayerWin, DealerWin, Push, PlayerFoul,\n"
        "PlayerCopyWin, DealerCopyWin). A foul by the player gives PlayerFoul three times.\n"
        "  --table regular|faceup   the table (default regular); face up, copies go to\n"
        "                           the dealer\n"
        "  --banker dealer|player   who holds the banker chip at the regular table, and so\n"
        "                           takes copies (default dealer)\n"
        "A malformed line gives \"error\", a tab and the reason; the other lines go on.\n"
        "Exit status 1 when any line failed.\n";

    static int Run(std::span<const std::string> args, RulesTool::Streams& streams);

    // One result line for a showdown line, or "error", a tab and the reason; ok
    // tells which.
    static std::string SettleLine(std::string_view line, rules::PaiGowPlayMode table,
                                  int bankerChipPosition, bool& ok);
};

}  // namespace paigow::tools
