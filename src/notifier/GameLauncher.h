#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace paigow::notifier {

// Opens the game for a clicked notification: the game's program with its
// data folder and the notification's identifier, as a list of arguments (no
// shell reads them, so no folder name can turn into a command).
class GameLauncher {
public:
    static constexpr const char* NotificationFlag = "--notification";
    static constexpr const char* DataDirFlag = "--data-dir";

    GameLauncher(std::filesystem::path game, std::filesystem::path dataDir);
    ~GameLauncher();
    GameLauncher(const GameLauncher&) = delete;
    GameLauncher& operator=(const GameLauncher&) = delete;

    std::vector<std::string> Arguments(int notificationID) const;
    // Starts it; false (with the reason) when the program could not run.
    bool Launch(int notificationID, std::string* error = nullptr);
    // Collects the games that have ended, so none stays behind as a zombie.
    void Reap();

private:
    std::filesystem::path game;
    std::filesystem::path dataDir;
    std::vector<pid_t> started;
};

}  // namespace paigow::notifier
