#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace paigow::cloud::test {

// A paigow-cloud process started by a test: the test reads its standard
// output, its standard error goes to a file. Only this process is ever
// signalled, by its own pid.
class HttpTestProcess {
public:
    // The outcome of a command run to its end.
    struct Outcome {
        int status = -1;
        std::string out;
        std::string err;
    };

    HttpTestProcess(const std::vector<std::string>& args, const std::filesystem::path& errFile);
    // A process still running (its test failed before stopping it) is killed.
    ~HttpTestProcess();
    HttpTestProcess(const HttpTestProcess&) = delete;
    HttpTestProcess& operator=(const HttpTestProcess&) = delete;

    // Runs `paigow-cloud args...` to its end.
    static Outcome Run(const std::vector<std::string>& args);

    // The next line of standard output, without its newline; none at the end
    // of the output (or after a long wait, a safety net for a hung process).
    std::optional<std::string> ReadLine();
    std::string ReadRest();
    void Signal(int signal) const;
    // The exit status, or 128 + the signal that ended the process.
    int Wait();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    std::optional<int> status_;
};

}  // namespace paigow::cloud::test
