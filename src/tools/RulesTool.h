#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace paigow::tools {

// paigow-rules: checks hands against the card rules for players, dealers and analysts.
// Each subcommand is one entry of the command table, so adding one is adding an entry.
class RulesTool {
public:
    struct Streams {
        std::istream& in;
        std::ostream& out;
        std::ostream& err;
        // Progress lines are only written to a terminal.
        bool errIsTerminal = false;
    };

    // args are the words after the program name. Returns the exit status: 0 on success, 1
    // when some input failed, 2 for a usage error.
    static int Run(std::span<const std::string> args, Streams streams);

    // One tab-separated result line for a line of seven cards, or "error", a tab and the
    // reason. ok tells which.
    static std::string EvalLine(std::string_view line, bool& ok);

    // Writes one answer line for each line of standard input that is not blank; the exit
    // status is 1 when any answer was an error. An error's reason is written with its
    // unprintable bytes escaped.
    using LineAnswer = std::function<std::string(std::string_view line, bool& ok)>;
    static int AnswerLines(Streams& streams, const LineAnswer& answer);

    // Every command reads hands of seven cards.
    static constexpr std::size_t HandSize = 7;
    // The most worker threads --threads asks for; a larger number is a typo, not a machine.
    static constexpr unsigned MaxThreads = 1024;
    // A line of nothing but spaces, tabs and a carriage return is skipped, never answered.
    static bool IsBlank(std::string_view line);

private:
    using Handler = std::function<int(std::span<const std::string> args, Streams& streams)>;
    struct Command {
        std::string_view name;
        std::string_view synopsis;
        std::string_view help;
        Handler run;
    };

    static const std::vector<Command>& Commands();
    static void WriteUsage(std::ostream& out);

    static int Eval(std::span<const std::string> args, Streams& streams);
    static int Census(std::span<const std::string> args, Streams& streams);
};

}  // namespace paigow::tools
