#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace paigow::testsupport {

// Runs a program with exactly the given environment and keeps what it writes
// to standard error. A run that outlasts the safety limit is killed: a test
// of a program that should stop must not hang the suite when it does not.
class ChildProcess {
public:
    struct Result {
        // Unset when the program was killed at the limit.
        std::optional<int> exitCode;
        std::string errors;
    };

    static Result Run(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment,
                      std::chrono::seconds limit = std::chrono::seconds(60)) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
        const pid_t child = fork();
        if (child < 0) throw std::runtime_error("fork failed");
        if (child == 0) {
            dup2(pipeEnds[1], STDERR_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (const std::string& entry : environment)
                envp.push_back(const_cast<char*>(entry.c_str()));
            envp.push_back(nullptr);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        Result result;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool killed = false;
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                kill(child, SIGKILL);
                killed = true;
                break;
            }
            pollfd wait{pipeEnds[0], POLLIN, 0};
            if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
            if (got <= 0) break;  // the program closed its end: it has ended
            result.errors.append(buffer, static_cast<std::size_t>(got));
        }
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!killed && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        return result;
    }
};

}  // namespace paigow::testsupport
