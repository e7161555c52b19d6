#pragma once

#include <filesystem>
#include <string>

namespace paigow::frontend {

// One game per data folder: two games on one save would each keep the
// balance in memory, and the later write would lose the other's chips. The
// lock is held from the start of the game to its end, and the system lets go
// of it when the game ends however it ends, a crash or a kill included.
class DataFolderLock {
public:
    static constexpr const char* FileName = "game.lock";

    enum class State {
        // This game has the folder.
        Held,
        // Another game has it.
        Taken,
        // No lock could be made (a folder that cannot be written): the save
        // cannot be written either, so nothing is at stake.
        Unavailable,
    };

    // Takes the lock of folder if no other game has it; never waits.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State GetState() const { return state; }
    // Why the lock is unavailable.
    const std::string& Reason() const { return reason; }

private:
    int fd = -1;
    State state = State::Unavailable;
    std::string reason;
};

}  // namespace paigow::frontend
