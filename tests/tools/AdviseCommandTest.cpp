/*
 * Runs the advise command in-process on string streams and checks its ranked settings, error lines
 * and exit statuses, then checks the Fortune Bonus census against a fixed table of counts. An
 * advise run is complete once its AdviseRun is constructed; Lines and Fields then cut the output
 * into rows and tab-separated columns. The census is called directly, without the command line,
 * and its counts are compared category by category and as a sum.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/FortuneBonusCensus.h"
#include "tools/RulesTool.h"

namespace paigow::tools {
namespace {

struct AdviseRun {
    // The run happens in the constructor body, when all the streams already exist, so the object
    // can be const and its output is final.
    explicit AdviseRun(std::vector<std::string> args, const std::string& input = "") : in(input) {
        status = RulesTool::Run(args, {in, out, err, false});
    }
    // Empty lines inside the output are kept, since they end each answer, while the final line end
    // adds no extra entry.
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

// An empty column between two tabs is kept, but one after the last tab would be dropped, so the
// field count checks that the last column is filled.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream text(line);
    for (std::string field; std::getline(text, field, '\t');) fields.push_back(field);
    return fields;
}

// One hand settled against every dealer hand: 21 settings best first, each once, the house
// way marked once, the shares adding up, then the empty line; a malformed line in between is
// an error line with its own empty line.
TEST(AdviseCommandTest, WritesTwentyOneSettingsBestFirstThenAnEmptyLine) {
    // The malformed first line turns the status to 1 without stopping the run. The blank input
    // line adds nothing to the output: two lines answer the error, and 21 settings with their
    // closing empty line make the other 22.
    const AdviseRun run({"advise", "--threads", "2", "--table", "faceup"},
                        "As Kd Zz\n\n9c 7h 5s 3d 2c As Kd\n");
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u + 22u);
    EXPECT_EQ(lines[0], "error\tunknown card 'Zz'");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines.back(), "");
    std::set<std::string> lows;
    int houseWays = 0;
    // With even money the expected result cannot exceed 1, so 2 lets the first setting pass the
    // order check.
    double previous = 2;
    for (std::size_t i = 2; i < 23; ++i) {
        const std::vector<std::string> fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 7u) << lines[i];
        lows.insert(fields[0]);
        // Two low cards take 5 characters and five high cards 14; with one space between them that
        // is 20, the length of the whole hand, so no card is lost or added.
        EXPECT_EQ(fields[0].size() + 1 + fields[1].size(),
                  std::string("As Kd 9c 7h 5s 3d 2c").size());
        const double win = std::atof(fields[2].c_str());
        const double push = std::atof(fields[3].c_str());
        const double loss = std::atof(fields[4].c_str());
        const double expected = std::atof(fields[5].c_str());
        // The shares are read back from printed decimals, so they are compared with a small
        // tolerance.
        EXPECT_NEAR(win + push + loss, 1.0, 2e-6) << lines[i];
        // Face up a won play bet pays even money.
        EXPECT_NEAR(expected, win - loss, 2e-6) << lines[i];
        EXPECT_LE(expected, previous) << lines[i];
        previous = expected;
        houseWays += fields[6] == "H" ? 1 : 0;
        EXPECT_TRUE(fields[6] == "H" || fields[6] == "-") << lines[i];
    }
    // Seven cards give 7 * 6 / 2 = 21 possible low hands, so 21 different ones leave none out and
    // repeat none.
    EXPECT_EQ(lows.size(), 21u);
    EXPECT_EQ(houseWays, 1);
    // The no-pair house way keeps the ace high and puts the next two cards low, given in the
    // order they were dealt.
    bool found = false;
    // The rows are ordered by result, so the house way may stand in any of them. The flag keeps
    // the loop from passing without having compared anything.
    for (std::size_t i = 2; i < 23; ++i) {
        const std::vector<std::string> fields = Fields(lines[i]);
        if (fields[6] != "H") continue;
        found = true;
        EXPECT_EQ(fields[0], "9c Kd");
        EXPECT_EQ(fields[1], "7h 5s 3d 2c As");
    }
    EXPECT_TRUE(found);
}

TEST(AdviseCommandTest, RejectsBadOptions) {
    struct BadUsage {
        std::vector<std::string> args;
        const char* message;
    };
    // Values are tried both as a separate word and after an equals sign. In the last case the
    // argument holds a real control byte, while the message must spell it as a backslash code.
    const BadUsage cases[] = {
        {{"advise", "--table", "round"}, "--table takes regular or faceup, not 'round'"},
        {{"advise", "--banker"}, "--banker needs a value"},
        {{"advise", "--banker=house"}, "--banker takes dealer or player, not 'house'"},
        {{"advise", "--threads", "0"}, "--threads takes a number from 1 to 1024, not '0'"},
        {{"advise", "--threads=2x"}, "not '2x'"},
        {{"advise", "--deep\x02"}, "unexpected argument '--deep\\x02'"},
    };
    for (const BadUsage& c : cases) {
        // A valid hand waits on the input, so empty output shows that a bad option stops the run
        // before any hand is answered.
        const AdviseRun run(c.args, "As Kd 9c 7h 5s 3d 2c\n");
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.str().find(c.message), std::string::npos) << run.err.str();
        EXPECT_EQ(run.out.str(), "") << c.message;
    }
    const AdviseRun help({"advise", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.str().find("paigow-rules advise [--table regular|faceup]"),
              std::string::npos);
}

// The census counts hands without a flush by their ranks; every category must still come out
// as classifying each of the 154,143,080 hands one by one counted it.
TEST(FortuneBonusCensusTest, CountsEveryCategoryAsHandByHand) {
    using Type = FortuneBonusCensus::Type;
    const FortuneBonusCensus::Result result = FortuneBonusCensus::Run(2);
    EXPECT_EQ(result.total, FortuneBonusCensus::HandCount);
    // Some counts can be checked by hand. Five aces need the four aces and the joker, leaving any
    // two of 48 cards: 48 * 47 / 2 = 1128. Natural seven-card straight flushes have eight runs in
    // four suits: 4 for the wheel, 4 for broadway and 6 * 4 = 24 for the rest.
    const std::pair<Type, std::uint64_t> expected[] = {
        {Type::FiveHigh, 3456},
        {Type::SixHigh, 13824},
        {Type::SevenHigh, 125280},
        {Type::EightHigh, 493560},
        {Type::NineHigh, 1493400},
        {Type::TenHigh, 3753456},
        {Type::JackHigh, 8258664},
        {Type::QueenHigh, 16463580},
        {Type::KingHigh, 30421260},
        {Type::AceHigh, 63529716},
        {Type::FBStraight, 8028252},
        {Type::FBWheelStraight, 1502976},
        {Type::FBBroadwayStraight, 1502976},
        {Type::FBThreeOfAKind, 7672500},
        {Type::FBFlush, 6172088},
        {Type::FBFullHouse, 4188528},
        {Type::FBFourOfAKind, 307472},
        {Type::FBStraightFlush, 158552},
        {Type::FBWheelStraightFlush, 26092},
        {Type::FBRoyalFlush, 25876},
        {Type::FBFiveAces, 1128},
        {Type::FBWild7CardStraightFlush, 140},
        {Type::FBWild7CardWheelStraightFlush, 28},
        {Type::FBWild7CardBroadwayStraightFlush, 28},
        {Type::FBRoyalFlushPlusRoyalMatch, 216},
        {Type::FBNatural7CardStraightFlush, 24},
        {Type::FBNatural7CardWheelStraightFlush, 4},
        {Type::FBNatural7CardBroadwayStraightFlush, 4},
    };
    std::uint64_t listed = 0;
    for (const auto& [type, count] : expected) {
        EXPECT_EQ(result.Count(type), count) << cards::CardCombination::TypeName(type);
        listed += count;
    }
    // The listed counts must make up all the hands, so a category left out of the table would show
    // as a shortfall even if every listed one matched.
    EXPECT_EQ(listed, FortuneBonusCensus::HandCount);
}

}  // namespace
}  // namespace paigow::tools
