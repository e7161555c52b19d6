#include "platform/XdgUrlOpener.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/Log.h"

extern char** environ;

namespace paigow::platform {

namespace {

// "mailto:" or "https:": all of a link that may be written down.
std::string SchemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    return std::string(url.substr(0, colon == std::string_view::npos ? 0 : colon + 1));
}

void Reap(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
}

}  // namespace

bool XdgUrlOpener::OpenChecked(const std::string& url) {
    const std::string scheme = SchemeOf(url);
    std::string program = Program;
    std::string link = url;
    char* const argv[] = {program.data(), link.data(), nullptr};

    // The browser or mail program may live on long after the game: it gets
    // none of the game's open files (the save, the cloud connection).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t child = -1;
    const int failed = posix_spawnp(&child, Program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        log.Error("Could not start " + program + " for a " + scheme +
                  " link: " + std::strerror(failed));
        return false;
    }
    log.Info("Opening a " + scheme + " link with " + program);
    try {
        std::thread(Reap, child).detach();
    } catch (const std::system_error&) {
        // No thread to wait in: wait here rather than leave a zombie.
        Reap(child);
    }
    return true;
}

}  // namespace paigow::platform
