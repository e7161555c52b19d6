/*
 * Starts the game as a child process for a click and keeps its process id in started until Reap
 * finds it ended. Launch and the destructor reap too, without waiting for a game that still runs.
 */
#include "notifier/GameLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <utility>

extern char** environ;

namespace paigow::notifier {

GameLauncher::GameLauncher(std::filesystem::path gameProgram, std::filesystem::path dataFolder)
    : game(std::move(gameProgram)), dataDir(std::move(dataFolder)) {}

GameLauncher::~GameLauncher() {
    Reap();
}

std::vector<std::string> GameLauncher::Arguments(int notificationID) const {
    return {game.string(), DataDirFlag, dataDir.string(), NotificationFlag,
            std::to_string(notificationID)};
}

bool GameLauncher::Launch(int notificationID, std::string* error) {
    Reap();
    std::vector<std::string> words = Arguments(notificationID);
    std::vector<char*> argv;
    // The pointers reach into words, which must stay unchanged until posix_spawn returns.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // A session of its own: the game outlives the helper if it is stopped.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, game.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself rather than setting errno.
    if (failed != 0) {
        if (error) *error = "cannot start " + game.string() + ": " + std::strerror(failed);
        return false;
    }
    started.push_back(pid);
    return true;
}

void GameLauncher::Reap() {
    // waitpid gives 0 for a game still running, which stays; an ended one gives its pid and an
    // unknown child -1, and both are dropped.
    std::erase_if(started, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace paigow::notifier
