/*
 * Runs the settle command in memory and checks its answers and exit status. Building a SettleRun
 * feeds it the input and runs the command; the test then reads the output, errors and status it
 * holds. The tests go from well-formed hands, to good and malformed lines mixed, to help and wrong
 * usage, and pin status 0, 1 and 2 for these in turn, with 0 for help.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/RulesTool.h"

namespace paigow::tools {
namespace {

struct SettleRun {
    // The command runs inside the constructor, so a finished object already holds the results.
    // args is a copy because the command name goes in front: --banker player reaches Run as settle
    // --banker player.
    explicit SettleRun(std::vector<std::string> args, const std::string& input = "") : in(input) {
        args.insert(args.begin(), "settle");
        status = RulesTool::Run(args, {in, out, err, false});
    }
    // getline drops the newlines and gives no empty last line, so a missing final newline shows
    // only in out.str().
    std::vector<std::string> Lines() const {
        std::istringstream text(out.str());
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    int status = -1;
};

TEST(RulesToolSettle, SettlesShowdownsAsTheTableDoes) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* line;
        const char* expected;
    };
    // The player's K-Q against the dealer's K-Q is a copy; the high hand of
    // a pair of aces beats a pair of kings.
    const char* copiedLowWonHigh = "Kh Qd / Ah Ad 9s 7c 2h ; Ks Qc / Kc Kd 9d 7d 2c";
    // Each answer names the low hand, the high hand and the whole, parted by tabs; the whole goes
    // to a side that takes both. With the chip at the dealer the copied K-Q is lost and the aces
    // win, so the whole is a Push; with the chip at the player both are won.
    const Case cases[] = {
        {"both hands won",
         {},
         "Qh Qd / Kh Kd 9s 7c 2h ; Ah Kc / Qs Qc 9d 7d 2c",
         "PlayerWin\tPlayerWin\tPlayerWin"},
        {"one hand each",
         {},
         "Qh Qd / Qs Qc 9d 7d 2c ; Ah Kc / Kh Kd 9s 7c 2h",
         "PlayerWin\tDealerWin\tPush"},
        {"copy to the banker chip at the dealer (the default)",
         {},
         copiedLowWonHigh,
         "DealerCopyWin\tPlayerWin\tPush"},
        {"copy to the banker chip at the player",
         {"--banker", "player"},
         copiedLowWonHigh,
         "PlayerCopyWin\tPlayerWin\tPlayerWin"},
        {"face up the dealer takes the copy, whoever holds the chip",
         {"--table=faceup", "--banker=player"},
         copiedLowWonHigh,
         "DealerWin\tPlayerWin\tPush"},
        {"kings full beat twos full of aces",
         {},
         "Ah Ac / Kh Kd Ks Qh Qd ; Jh Jd / 2h 2d 2s 4c 4s",
         "PlayerWin\tPlayerWin\tPlayerWin"},
        {"a joker filling a gap plays the nine",
         {},
         "Ah Kd / X 9h 8d 7s 5c ; Qh Jd / Th 9d 8h 7c 6s",
         "PlayerWin\tDealerWin\tPush"},
        {"a joker wheel copies a natural wheel",
         {"--banker", "player"},
         "Kh Qd / X 2s 3h 4d 5c ; Ks Jc / Ah 2d 3c 4s 5h",
         "PlayerWin\tPlayerCopyWin\tPlayerWin"},
        {"a foul",
         {},
         "As Qh / Jh 8h 5h 3c 2h ; 3h 2d / 9s 7h 6c 5d 4s",
         "PlayerFoul\tPlayerFoul\tPlayerFoul"},
    };
    for (const Case& c : cases) {
        const SettleRun run(c.args, std::string(c.line) + "\n");
        EXPECT_EQ(run.status, 0) << c.what << run.err.str();
        EXPECT_EQ(run.out.str(), std::string(c.expected) + "\n") << c.what;
    }
}

TEST(RulesToolSettle, ReportsMalformedLinesAndGoesOn) {
    // Ten lines go in and eight answers come out, since the empty line and the blank one give
    // none. The last card is split into two literals because a hex escape takes in every hex digit
    // after it: unsplit, it would be the one character 0x2C, a comma.
    const SettleRun run({},
                        "Kh Qd / As Ks 9c 7h 5s\n"
                        "Kh Qd As Ks 9c 7h 5s ; Ah Jd / Qs Qc 8d 6d 2c\n"
                        "Kh Qd / As Ks 9c 7h ; Ah Jd / Qs Qc 8d 6d 2c\n"
                        "Kh Qd / As Ks 9c 7h 5s ; Ah / Qs Qc 8d 6d 2c Jd\n"
                        "Kh Qd / As Ks 9c 7h 5s ; Ah Jd / Qs Qc 8d 6d 1c\n"
                        "Kh Qd / As Ks 9c 7h 5s ; Ah Kh / Qs Qc 8d 6d 2c\n"
                        "Qh Qd / Kh Kd 9s 7c 2h ; Ah Kc / Qs Qc 9d 7d 2c\r\n"
                        "\n"
                        "  \t\n"
                        "Kh Qd / As Ks 9c 7h 5s ; Ah Jd / Qs Qc 8d 6d \x02"
                        "c\n");
    EXPECT_EQ(run.status, 1);
    // Answers keep the input's order, and the good line is settled despite its carriage return. Kh
    // counts as given twice though each side holds one.
    EXPECT_EQ(run.Lines(), (std::vector<std::string>{
                               "error\texpected the player's set hand, ';' and the dealer's",
                               "error\tplayer hand: expected the low cards, '/' and the high cards",
                               "error\tplayer high hand: expected 5 cards, got 4",
                               "error\tdealer low hand: expected 2 cards, got 1",
                               "error\tunknown card '1c'",
                               "error\tcard 'Kh' given twice",
                               "PlayerWin\tPlayerWin\tPlayerWin",
                               "error\tunknown card '\\x02c'",
                           }));
    EXPECT_EQ(run.err.str(), "");
}

TEST(RulesToolSettle, ExplainsItselfAndRejectsBadOptions) {
    const SettleRun help({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.str().find("--banker dealer|player"), std::string::npos);

    struct BadUsage {
        std::vector<std::string> args;
        const char* message;
    };
    const BadUsage cases[] = {
        {{"--table", "up"}, "--table takes regular or faceup, not 'up'"},
        {{"--banker=nobody"}, "--banker takes dealer or player, not 'nobody'"},
        {{"--table"}, "--table needs a value"},
        {{"--banker"}, "--banker needs a value"},
        {{"--table", "regular", "--banker"}, "--banker needs a value"},
        {{"extra"}, "unexpected argument 'extra'"},
    };
    for (const BadUsage& c : cases) {
        // The hand is well formed, so the empty output shows that wrong usage stops the command
        // before it settles anything.
        const SettleRun run(c.args, "Qh Qd / Kh Kd 9s 7c 2h ; Ah Kc / Qs Qc 9d 7d 2c\n");
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.str().find(c.message), std::string::npos) << run.err.str();
        EXPECT_EQ(run.out.str(), "") << c.message;
    }
}

}  // namespace
}  // namespace paigow::tools
