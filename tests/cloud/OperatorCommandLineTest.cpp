/*
 * Checks how OperatorCommandLine::Run turns a list of arguments into one call on an
 * OperatorConsole. A recording console takes the place of a real one: it writes the call down as
 * text and answers with success, so the tests compare strings instead of effects. The accepted
 * forms have to arrive with their arguments intact, while refused forms and help requests have to
 * leave the console untouched.
 */
#include <gtest/gtest.h>

#include "cloud/OperatorCommandLine.h"

namespace paigow::cloud {
namespace {

// Records which command the line became, with its arguments.
class RecordingConsole : public OperatorConsole {
public:
    // Holds the latest call only, as each one overwrites the text. Empty means that no command
    // reached the console, which is why the two table tests build a fresh console for each row.
    std::string called;

    Result SetTitleData(std::string_view key, std::string_view value, bool internal) override {
        // The flag is spelled out as a word, so a lost or inverted --internal changes the compared
        // text.
        return Record("SetTitleData " + std::string(key) + " " + std::string(value) +
                      (internal ? " internal" : " visible"));
    }
    Result ListTitleData() override { return Record("ListTitleData"); }
    Result Gift(std::string_view playerId, std::string_view chips) override {
        return Record("Gift " + std::string(playerId) + " " + std::string(chips));
    }
    Result Offer(std::string_view playerId, std::string_view packText) override {
        return Record("Offer " + std::string(playerId) + " " + std::string(packText));
    }
    Result Player(std::string_view idOrDisplayName) override {
        return Record("Player " + std::string(idOrDisplayName));
    }
    Result Receipts(std::string_view playerId) override {
        return Record("Receipts " + std::string(playerId));
    }
    Result Events(std::string_view playerId) override {
        return Record("Events " + std::string(playerId));
    }
    Result Delete(std::string_view playerId) override {
        return Record("Delete " + std::string(playerId));
    }

private:
    // All overrides end here and the answer is always ok, so a failed result in these tests can
    // come only from the command line itself.
    Result Record(std::string call) {
        called = std::move(call);
        return {true, "done"};
    }
};

TEST(OperatorCommandLine, RunsEachFormAsItsCommand) {
    // The arguments come already split, so "Ann L" is one argument and the offer's JSON has to
    // pass through with its quotes.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"title-data", "set", "StartingBalance", "500000"},
         "SetTitleData StartingBalance 500000 visible"},
        {{"title-data", "set", "AppleJWT", "jwt", "--internal"},
         "SetTitleData AppleJWT jwt internal"},
        {{"title-data", "list"}, "ListTitleData"},
        {{"gift", "0123456789abcdef", "5000"}, "Gift 0123456789abcdef 5000"},
        {{"offer", "0123456789abcdef", R"({"pack":"liveops_4_99","bonus":25})"},
         R"(Offer 0123456789abcdef {"pack":"liveops_4_99","bonus":25})"},
        {{"player", "Ann L"}, "Player Ann L"},
        {{"receipts", "p"}, "Receipts p"},
        {{"events", "p"}, "Events p"},
        {{"delete", "p"}, "Delete p"},
    };
    for (const auto& [args, expected] : cases) {
        RecordingConsole console;
        EXPECT_TRUE(OperatorCommandLine::Run(console, args).ok) << expected;
        EXPECT_EQ(console.called, expected);
    }
}

TEST(OperatorCommandLine, RefusesWrongFormsWithTheUsageAndRunsNothing) {
    // The rows have too few words, too many, an unknown word or a misplaced flag. "--internal"
    // before the value gives five words, just like the accepted internal form, so counting words
    // is not enough to refuse it.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"nonsense"},
        {"gift"},
        {"gift", "p"},
        {"gift", "p", "5", "extra"},
        {"offer", "p"},
        {"title-data"},
        {"title-data", "set", "StartingBalance"},
        {"title-data", "set", "StartingBalance", "1", "--public"},
        {"title-data", "set", "StartingBalance", "--internal", "1"},
        {"title-data", "list", "extra"},
        {"title-data", "remove", "StartingBalance"},
        {"player"},
        {"receipts", "p", "q"},
        {"events"},
        {"delete"},
        {"delete", "p", "--force"},
    };
    for (const std::vector<std::string>& args : cases) {
        RecordingConsole console;
        const OperatorConsole::Result result = OperatorCommandLine::Run(console, args);
        // The first row has no element 0 to print.
        EXPECT_FALSE(result.ok) << (args.empty() ? "(nothing)" : args[0]);
        EXPECT_NE(result.text.find("usage"), std::string::npos) << result.text;
        EXPECT_TRUE(console.called.empty()) << console.called;
    }
}

TEST(OperatorCommandLine, AnswersHelpForAllAndForEachCommand) {
    RecordingConsole console;
    for (const char* command :
         {"title-data", "gift", "offer", "player", "receipts", "events", "delete"}) {
        const OperatorConsole::Result help = OperatorCommandLine::Run(console, {command, "--help"});
        EXPECT_TRUE(help.ok) << command;
        EXPECT_NE(help.text.find(std::string("usage: ") + command), std::string::npos) << help.text;
        // The space after the name keeps a longer word, such as "offers", from passing for
        // "offer".
        EXPECT_NE(OperatorCommandLine::Help().find(std::string(command) + " "), std::string::npos);
    }
    EXPECT_EQ(OperatorCommandLine::Run(console, {"help"}).text, OperatorCommandLine::Help());
    EXPECT_EQ(OperatorCommandLine::Run(console, {"--help"}).text, OperatorCommandLine::Help());
    // One console serves all the help calls; a command run by any of them would have left its text
    // here.
    EXPECT_TRUE(console.called.empty());
}

}  // namespace
}  // namespace paigow::cloud
