#include "web/BrowserProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "web/DevToolsSocket.h"

extern char** environ;

namespace paigow::web::test {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view ListeningPrefix = "DevTools listening on ws://127.0.0.1:";

}  // namespace

std::optional<std::filesystem::path> BrowserProcess::Find() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / "chromium";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

BrowserProcess::BrowserProcess(const std::filesystem::path& profile, std::chrono::seconds patience)
    : errorFile(profile.string() + ".stderr") {
    const std::optional<std::filesystem::path> program = Find();
    if (!program) throw std::runtime_error("no chromium on PATH");
    std::filesystem::create_directories(profile);
    // --no-sandbox: the tests run as root on the build machines, where
    // Chromium's sandbox refuses to start. SwiftShader through ANGLE gives the
    // game's WebGL 2 context with no GPU and no display.
    std::vector<std::string> words{program->string(),
                                   "--headless=new",
                                   "--no-sandbox",
                                   "--remote-debugging-port=0",
                                   "--user-data-dir=" + profile.string(),
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--use-gl=angle",
                                   "--use-angle=swiftshader",
                                   "--enable-unsafe-swiftshader",
                                   "--window-size=844,390",
                                   "about:blank"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        pid = -1;
        throw std::runtime_error("cannot start " + program->string());
    }

    // The browser names its port on standard error once it listens.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (port == 0) {
        std::istringstream lines(Errors());
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t at = line.find(ListeningPrefix);
            if (at == std::string::npos) continue;
            const std::string rest = line.substr(at + ListeningPrefix.size());
            const std::size_t slash = rest.find('/');
            if (slash == std::string::npos) continue;
            port = static_cast<unsigned short>(std::stoi(rest.substr(0, slash)));
            browserPath = rest.substr(slash);
        }
        if (port != 0) break;
        if (Exited()) throw std::runtime_error("chromium stopped at its start:\n" + Errors());
        if (std::chrono::steady_clock::now() >= deadline) {
            Kill();
            throw std::runtime_error("chromium did not open its DevTools port:\n" + Errors());
        }
        std::this_thread::sleep_for(50ms);
    }
}

BrowserProcess::~BrowserProcess() {
    if (Running()) Kill();
}

std::string BrowserProcess::Errors() const {
    std::ifstream in(errorFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool BrowserProcess::Exited() {
    if (pid <= 0) return true;
    siginfo_t info{};
    // Seen without reaping: while the browser is a zombie its group id cannot
    // be taken by anyone else, so the helpers left behind are ended safely.
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid == 0)
        return false;
    EndGroup();
    return true;
}

void BrowserProcess::Kill() {
    if (pid <= 0) return;
    EndGroup();
}

void BrowserProcess::EndGroup() {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The helpers die a moment later and are reaped by whoever adopted them;
    // until then the profile is still theirs, and a second browser on it
    // would find it locked.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (kill(-pid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    pid = -1;
}

void BrowserProcess::Close(std::chrono::seconds patience) {
    if (!Running()) return;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    try {
        DevToolsSocket browser(port, browserPath, 10s);
        browser.Send("Browser.close", nlohmann::json::object(), 10s);
        // The browser answers, or drops the connection as it goes.
        browser.WaitForEvent([](const nlohmann::json&) { return false; },
                             std::chrono::steady_clock::now() + 1s);
    } catch (const std::runtime_error&) {
        // A connection lost as the browser closes is what Browser.close does.
    }
    while (!Exited()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            Kill();
            throw std::runtime_error("chromium did not close on Browser.close");
        }
        std::this_thread::sleep_for(50ms);
    }
}

}  // namespace paigow::web::test
