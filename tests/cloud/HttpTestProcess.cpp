/*
 * Starts the program as a child process, reads its standard output through a pipe and polls for
 * its exit. Output collects in pending_, from which ReadLine cuts whole lines and ReadRest takes
 * whatever remains. status_ stays empty until the child has been reaped, and that decides whether
 * it may still be signalled or waited for.
 */
#include "cloud/HttpTestProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "engine/ScratchDirectory.h"

extern char** environ;

namespace paigow::cloud::test {

namespace {

using namespace std::chrono_literals;

// Safety nets only: a healthy process answers in well under a second.
constexpr auto OutputPatience = 60s;
constexpr auto ExitPatience = 60s;

}  // namespace

HttpTestProcess::HttpTestProcess(const std::vector<std::string>& args,
                                 const std::filesystem::path& errFile) {
    int pipe[2];
    // Close-on-exec keeps both pipe ends from leaking into started programs. The copy made on
    // descriptor 1 does not inherit the flag, so the child keeps its output.
    if (pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    // Appending keeps the earlier text when a later process is given the same file.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    std::vector<std::string> words{PAIGOW_CLOUD_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so it is filled only once words has stopped growing.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int failed =
        posix_spawn(&pid_, PAIGOW_CLOUD_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this copy of the write end stayed open, reading would never reach the end of the
    // output.
    close(pipe[1]);
    out_ = pipe[0];
    if (failed != 0) {
        // The destructor does not run for a constructor that throws, so the read end is closed
        // here.
        close(out_);
        throw std::runtime_error("cannot start " + std::string(PAIGOW_CLOUD_PROGRAM));
    }
}

HttpTestProcess::~HttpTestProcess() {
    if (!status_) {
        Signal(SIGKILL);
        Wait();
    }
    close(out_);
}

HttpTestProcess::Outcome HttpTestProcess::Run(const std::vector<std::string>& args) {
    const testsupport::ScratchDirectory directory;
    const std::filesystem::path errFile = directory / "err";
    Outcome outcome;
    {
        HttpTestProcess process(args, errFile);
        // Reading comes before waiting: a child that filled the pipe would block on its write and
        // never exit.
        outcome.out = process.ReadRest();
        outcome.status = process.Wait();
    }
    outcome.err = testsupport::ReadBytes(errFile);
    return outcome;
}

std::optional<std::string> HttpTestProcess::ReadLine() {
    // One deadline covers the whole line, however many reads it takes.
    const auto giveUp = std::chrono::steady_clock::now() + OutputPatience;
    for (;;) {
        if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            giveUp - std::chrono::steady_clock::now());
        pollfd ready{out_, POLLIN, 0};
        if (left <= 0ms || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t got = read(out_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        // An unfinished last line stays in pending_, where ReadRest picks it up.
        if (got <= 0) return std::nullopt;
        pending_.append(chunk, static_cast<std::size_t>(got));
    }
}

// Puts back the newlines ReadLine removed: "a\nb" yields the line "a", then "b" from pending_, and
// comes out unchanged.
std::string HttpTestProcess::ReadRest() {
    std::string rest;
    while (const std::optional<std::string> line = ReadLine()) rest += *line + '\n';
    rest += pending_;
    pending_.clear();
    return rest;
}

void HttpTestProcess::Signal(int signal) const {
    // Once the child is reaped, its pid may belong to another process.
    if (!status_) kill(pid_, signal);
}

int HttpTestProcess::Wait() {
    // A child can be reaped only once, so later calls return the stored status.
    if (status_) return *status_;
    const auto giveUp = std::chrono::steady_clock::now() + ExitPatience;
    int raw = 0;
    while (waitpid(pid_, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    // A process ended by SIGKILL, signal 9, gives 137.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return *status_;
}

}  // namespace paigow::cloud::test
