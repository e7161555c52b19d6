/*
 * Runs the rules tool in-process on string streams and compares what it writes, mostly whole
 * lines, so a change in field order or wording shows up. The tests also fix the exit status: 0 for
 * a good run, 1 when an input line was malformed, 2 for bad usage. Answers and line errors go to
 * the output stream, usage errors to the error stream. The last test fills a census result by hand
 * and checks only its arithmetic.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/FortuneBonusCensus.h"
#include "tools/RulesTool.h"

namespace paigow::tools {
namespace {

// Runs the tool on the given words and standard input, keeping what it writes.
struct ToolRun {
    // The tool has finished when the constructor returns. The initial -1 is none of the statuses
    // the tests expect.
    explicit ToolRun(std::vector<std::string> args, const std::string& input = "") : in(input) {
        status = RulesTool::Run(args, {in, out, err, false});
    }
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    int status = -1;
};

TEST(RulesToolEval, WritesOneTabSeparatedLinePerHand) {
    const ToolRun run({"eval"},
                      "As Kd 9c 7h 5s 3d 2c\n"
                      "5h 5d 5c 9h 9s 9d Kc\n"
                      "X Qh Jh Th 9h 8h 7h\n");
    EXPECT_EQ(run.status, 0);
    // The third and fourth fields are the low hand. In the second hand 9h 9s go low and leave 5h
    // 5d 5c 9d Kc, three of a kind. In the third the joker and 7h make ace high, leaving queen to
    // eight of hearts as a straight flush.
    EXPECT_EQ(run.out.str(),
              "AceHigh\t0\tKd\t9c\tKingHigh\tAceHigh\tKing High\tAce High\t0\n"
              "FBFullHouse\t5\t9h\t9s\tPair\tThreeOfAKind\tPair\tThree Of A Kind\t0\n"
              "FBWild7CardStraightFlush\t1000\tX\t7h\tAceHigh\tStraightFlush\tAce High\t"
              "Straight Flush\t0\n");
    EXPECT_EQ(run.err.str(), "");
}

TEST(RulesToolEval, GivesLowCardsInTheOrderOfTheInputLine) {
    // The same hand dealt in another order: the nine now comes before the king.
    const ToolRun run({"eval"}, "2c 9c As Kd 7h 5s 3d\n");
    // Only the two low cards change places against the first hand of the previous test; the
    // evaluation stays the same.
    EXPECT_EQ(run.out.str(), "AceHigh\t0\t9c\tKd\tKingHigh\tAceHigh\tKing High\tAce High\t0\n");
}

TEST(RulesToolEval, ReportsMalformedLinesAndGoesOn) {
    // Nine lines go in and three are blank, one of them only by its spaces, tab and carriage
    // return, so six come out. The line with the ace twice has seven cards, so it passes the count
    // and fails as a duplicate. One bad line is enough for status 1, even with a good hand among
    // them.
    const ToolRun run({"eval"},
                      "As Kd 9c\n"
                      "As Kd 9c 7h 5s 3d Zz\n"
                      "\n"
                      "As Kd 9c 7h 5s 3d 2c\n"
                      " \t \r\n"
                      "As Kd 9c 7h 5s As 2c\n"
                      "As Kd 9c 7h 5s 3d 2c 4h\n"
                      "As Kd 9c 7h 5s 3d \x1b[2J\x7f\n"
                      "\n");
    EXPECT_EQ(run.status, 1);
    std::istringstream lines(run.out.str());
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // Blank lines are passed over; a control byte is written as its code.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "error\texpected 7 cards, got 3",
                       "error\tunknown card 'Zz'",
                       "AceHigh\t0\tKd\t9c\tKingHigh\tAceHigh\tKing High\tAce High\t0",
                       "error\tcard 'As' given twice",
                       "error\texpected 7 cards, got 8",
                       "error\tunknown card '\\x1b[2J\\x7f'",
                   }));
}

TEST(RulesToolEval, AcceptsWindowsLineEndsAndExtraSpaces) {
    // The carriage return must not stick to the last card, or 2c would be an unknown card.
    const ToolRun run({"eval"}, "  As  Kd 9c 7h 5s 3d 2c \r\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.str(), "AceHigh\t0\tKd\t9c\tKingHigh\tAceHigh\tKing High\tAce High\t0\n");
}

TEST(RulesTool, ExplainsItselfAndRejectsBadUsage) {
    const ToolRun help({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.str().find("paigow-rules eval"), std::string::npos);
    EXPECT_NE(help.out.str().find("paigow-rules census [--threads N]"), std::string::npos);

    const ToolRun evalHelp({"eval", "--help"});
    EXPECT_EQ(evalHelp.status, 0);
    EXPECT_NE(evalHelp.out.str().find("foul"), std::string::npos);

    struct BadUsage {
        std::vector<std::string> args;
        const char* message;
    };
    // With no words at all the usage text goes to the error stream with status 2, whereas asking
    // for help writes to the output stream and succeeds.
    const BadUsage cases[] = {
        {{}, "Usage: paigow-rules"},
        {{"deal"}, "unknown command 'deal'"},
        {{"eval", "extra"}, "unexpected argument 'extra'"},
        {{"census", "--threads", "0"}, "--threads takes a number from 1 to 1024, not '0'"},
        {{"census", "--threads=many"}, "not 'many'"},
        {{"census", "--threads", "4x"}, "not '4x'"},
        {{"census", "--threads"}, "--threads needs a value"},
        {{"census", "--thr\x01"}, "unexpected argument '--thr\\x01'"},
        {{"census", "--fast"}, "unexpected argument '--fast'"},
    };
    for (const BadUsage& c : cases) {
        const ToolRun run(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.str().find(c.message), std::string::npos) << run.err.str();
        // Nothing reaches the output stream on bad usage, so a reader of the results never takes
        // an error for an answer.
        EXPECT_EQ(run.out.str(), "") << c.message;
    }
}

TEST(FortuneBonusCensusResult, ExpectedReturnIncludesTheStakeOfWinningHands) {
    using Type = FortuneBonusCensus::Type;
    FortuneBonusCensus::Result result;
    result.counts[static_cast<std::size_t>(Type::FBStraight)] = 1;       // pays 2 to 1
    result.counts[static_cast<std::size_t>(Type::FBWheelStraight)] = 1;  // the same
    result.counts[static_cast<std::size_t>(Type::AceHigh)] = 2;          // lost
    result.total = 4;
    // Each straight returns its stake and twice as much again, 3 units, and the two ace-high hands
    // return nothing: 6 units over 4 hands is 1.5.
    EXPECT_DOUBLE_EQ(result.ExpectedReturn(), (3.0 + 3.0) / 4.0);
    // An empty result has a total of 0 and must give 0 rather than the outcome of dividing by
    // zero.
    EXPECT_DOUBLE_EQ(FortuneBonusCensus::Result{}.ExpectedReturn(), 0.0);
}

}  // namespace
}  // namespace paigow::tools
