#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace paigow::cloud {

// paigow-cloud: runs the service for clients (serve) or an operator command on
// its database. Scripts outside the project call these exact forms, so a
// change here is a change of a public interface.
class CloudCommandLine {
public:
    struct Streams {
        std::ostream& out;
        std::ostream& err;
    };

    // args are the words after the program name. The exit status: 0 done,
    // 1 refused or failed, 2 a usage error.
    static int Run(std::span<const std::string> args, Streams streams);

private:
    // The --name VALUE options before the first other word, and the words
    // from there on as given (an operator command's own options among them).
    struct Options {
        std::map<std::string, std::string, std::less<>> values;
        bool help = false;
        std::vector<std::string> words;

        std::optional<std::string> Value(std::string_view name) const;
    };

    static bool Parse(std::span<const std::string> args, std::span<const std::string_view> known,
                      Options& options, std::string& error);
    static int Serve(std::span<const std::string> args, Streams streams);
    static int Operate(std::span<const std::string> args, Streams streams);
    static std::string Usage();
    static std::string ServeHelp();
};

}  // namespace paigow::cloud
