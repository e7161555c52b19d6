#include "frontend/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace paigow::frontend {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FileName;
    // Read-only is enough for the lock, so a save made read-only still opens.
    // Not inherited: the reminders' helper that the game starts outlives it.
    fd = open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = "cannot open " + file.string() + ": " + std::strerror(errno);
        return;
    }
    int result = 0;
    while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) {
        state = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        state = State::Taken;
    } else {
        reason = "cannot lock " + file.string() + ": " + std::strerror(errno);
    }
    close(fd);
    fd = -1;
}

DataFolderLock::~DataFolderLock() {
    if (fd >= 0) close(fd);
}

}  // namespace paigow::frontend
