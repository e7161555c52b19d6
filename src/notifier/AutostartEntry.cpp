/*
 * Manages the desktop entry that starts the reminder helper at login, in a file whose path is set
 * at construction. DefaultFile derives the usual path from the environment. Write gets its text
 * from Contents, which passes each argument through QuoteArgument, then fills a temporary file and
 * renames it over the entry. An empty text from Contents means refusal; Write and Remove report
 * failure by returning false, with a message if the caller passed a string for it.
 */
#include "notifier/AutostartEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace paigow::notifier {

AutostartEntry::AutostartEntry(std::filesystem::path entryFile) : file(std::move(entryFile)) {}

std::optional<std::filesystem::path> AutostartEntry::DefaultFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The variable counts only when it names an absolute folder.
    if (config != nullptr && config[0] == '/')
        return std::filesystem::path(config) / "autostart" / FileName;
    // An unset or relative HOME yields no path, rather than one that depends on the working
    // folder.
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::nullopt;
    return std::filesystem::path(home) / ".config" / "autostart" / FileName;
}

bool AutostartEntry::Exists() const {
    // With an error code the lookup doesn't throw; a failed one counts as absent.
    std::error_code error;
    return std::filesystem::exists(file, error);
}

std::string AutostartEntry::QuoteArgument(std::string_view argument) {
    // Inside double quotes the Exec key escapes ", `, $ and \ with a
    // backslash; the string rule of the whole value then doubles every
    // backslash once more. A field code starts with %, so % is doubled.
    std::string quoted = "\"";
    // For example, a$b\c% comes out as "a\\$b\\\\c%%", quotes included.
    for (const char c : argument) {
        switch (c) {
            case '"':
            case '`':
            case '$':
                quoted += "\\\\";
                quoted += c;
                break;
            case '\\':
                quoted += "\\\\\\\\";
                break;
            case '%':
                quoted += "%%";
                break;
            default:
                quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::string AutostartEntry::Contents(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    std::string exec;
    for (const std::string& argument : arguments) {
        // A newline inside an argument would end the Exec line and start another key, so any
        // control character refuses the whole entry.
        for (const char c : argument) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return {};
        }
        if (!exec.empty()) exec += ' ';
        exec += QuoteArgument(argument);
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Pai Gow Poker reminders\n"
           "Comment=Shows the reminders of Pai Gow Poker while the game is closed\n"
           "Exec=" +
           exec +
           "\n"
           "NoDisplay=true\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::Write(const std::vector<std::string>& arguments, std::string* error) const {
    const std::string contents = Contents(arguments);
    if (contents.empty()) {
        if (error) *error = "the helper's path cannot be written in an autostart entry";
        return false;
    }
    std::error_code made;
    std::filesystem::create_directories(file.parent_path(), made);
    if (made) {
        if (error) *error = "cannot make " + file.parent_path().string() + ": " + made.message();
        return false;
    }
    std::filesystem::path temporary = file;
    // Lies in the entry's own folder, so the rename stays on one file system and replaces the
    // entry in one step. The process id keeps two running writers apart.
    temporary += ".new-" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    std::string_view rest = contents;
    while (written && !rest.empty()) {
        const ssize_t count = write(fd, rest.data(), rest.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            written = false;
            break;
        }
        // A write may take only part: if 200 of 300 bytes went out, the next pass sends the last
        // 100.
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
    // Closing can report a late write error, which must stop the rename.
    if (fd >= 0 && close(fd) != 0) written = false;
    if (!written || rename(temporary.c_str(), file.c_str()) != 0) {
        if (error) *error = "cannot write " + file.string() + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool AutostartEntry::Remove(std::string* error) const {
    // An entry that is already gone counts as removed.
    if (unlink(file.c_str()) == 0 || errno == ENOENT) return true;
    if (error) *error = "cannot remove " + file.string() + ": " + std::strerror(errno);
    return false;
}

}  // namespace paigow::notifier
