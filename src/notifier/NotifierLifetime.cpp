/*
 * Keeps a mark file in the data folder that tells the helper to leave, and works out whether it
 * should. The mark's existence is the whole message: nothing is written into it or read from it.
 * RequestStop and WithdrawStop create and remove it, while ReasonToLeave looks for it first and
 * then weighs the autostart entry and the schedule.
 */
#include "notifier/NotifierLifetime.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace paigow::notifier {

namespace {

bool Exists(const std::filesystem::path& file) {
    // Only a file known to be missing counts as missing: a folder that
    // cannot be looked into says nothing about the player's wish.
    return access(file.c_str(), F_OK) == 0 || errno != ENOENT;
}

}  // namespace

NotifierLifetime::NotifierLifetime(std::filesystem::path dataFolder,
                                   std::optional<std::filesystem::path> autostartFile)
    : stopFile(std::move(dataFolder) / StopFileName), autostart(std::move(autostartFile)) {}

bool NotifierLifetime::RequestStop(const std::filesystem::path& dataFolder, std::string* error) {
    const std::filesystem::path file = dataFolder / StopFileName;
    // Without O_EXCL a mark that is already there is simply opened, so asking twice succeeds too.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    close(fd);
    return true;
}

bool NotifierLifetime::WithdrawStop(const std::filesystem::path& dataFolder, std::string* error) {
    const std::filesystem::path file = dataFolder / StopFileName;
    // A mark that was not there is already withdrawn.
    if (unlink(file.c_str()) == 0 || errno == ENOENT) return true;
    if (error) *error = "cannot remove " + file.string() + ": " + std::strerror(errno);
    return false;
}

std::optional<std::string> NotifierLifetime::ReasonToLeave(
    const NotificationSchedule& schedule) const {
    if (Exists(stopFile)) return "notifications are switched off";
    // The schedule is read only when an autostart path was given and its entry is missing.
    if (autostart && !Exists(*autostart) && schedule.Load().empty())
        return "no autostart entry and nothing on the schedule";
    return std::nullopt;
}

}  // namespace paigow::notifier
