/*
 * Keeps the reminders in a text file that the game and the helper share: a header line, then one
 * line per entry with id, fireAt, shownAs, title and text between tabs. Update reads the file
 * under a lock, hands the entries to the caller's function, sorts them by id and replaces the file
 * if something changed. Load reads without taking the lock. Format writes what Parse reads, with
 * Escape and Unescape keeping each text within its field.
 */
#include "notifier/NotificationSchedule.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace paigow::notifier {

namespace {

// Tabs and line ends would break the line a text is kept on.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            // The backslash is doubled too, or a text holding a backslash and a t would come back
            // as a tab.
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Undoes Escape. A lone backslash at the end or an unknown letter after one gives none, since
// Escape writes neither.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the escaped character; the loop's own step then moves past it.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// The whole field must be the number: "12x" fails because parsing stops at the x, and a value too
// large for Number fails with an error code. Leading spaces and a plus sign are refused as well.
template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Empty fields are kept, so n tabs give n + 1 fields: an entry without title and text still has
// five. The views point into line and must not outlive it.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// One bad field rejects the line. Tabs inside the texts are escaped, so the field count of an
// entry written by Format is exact.
std::optional<ScheduledNotification> ParseLine(std::string_view line) {
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() != 5) return std::nullopt;
    ScheduledNotification entry;
    if (!ParseNumber(fields[0], entry.id) || !ParseNumber(fields[1], entry.fireAt) ||
        !ParseNumber(fields[2], entry.shownAs))
        return std::nullopt;
    if (entry.id < NotificationSchedule::FirstId || entry.id > NotificationSchedule::LastId)
        return std::nullopt;
    auto title = Unescape(fields[3]);
    auto text = Unescape(fields[4]);
    if (!title || !text) return std::nullopt;
    entry.title = std::move(*title);
    entry.text = std::move(*text);
    return entry;
}

// Held for one read-change-write: the game and the helper take turns.
class FileLock {
public:
    // O_CLOEXEC keeps the descriptor, and the lock with it, out of programs started meanwhile.
    // flock blocks until the other holder is done and is asked again when a signal interrupts it.
    explicit FileLock(const std::filesystem::path& path)
        : fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd >= 0) {
            while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    // Closing the descriptor releases the lock; the lock file itself stays for the next holder.
    ~FileLock() {
        if (fd >= 0) close(fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return fd >= 0; }

private:
    int fd;
};

// write may take less than it is given: if 4 of 10 bytes are written, the next turn goes on with
// the other 6.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The new contents beside the old file, then renamed over it: a crash leaves
// either the old schedule or the new one, never half of one.
bool WriteAtomically(const std::filesystem::path& file, std::string_view contents,
                     std::string* error) {
    std::filesystem::path temporary = file;
    // In the same folder, as rename cannot cross file systems; the process id keeps the game's and
    // the helper's temporary files apart.
    temporary += ".new-" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The message is built first, because close and unlink may change errno.
    const auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + temporary.string() + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        unlink(temporary.c_str());
        return false;
    };
    if (fd < 0) return fail("cannot make");
    // Whatever the umask let through, the texts are the player's own.
    if (fchmod(fd, 0600) != 0) return fail("cannot restrict");
    if (!WriteAll(fd, contents)) return fail("cannot write");
    // Synced before the rename, so that after a crash the file's name does not lead to contents
    // that never reached the disk.
    if (fsync(fd) != 0) return fail("cannot sync");
    // Does not go through fail, which would close the descriptor a second time.
    if (close(fd) != 0) {
        if (error) *error = "cannot close " + temporary.string() + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), file.c_str()) != 0) {
        if (error) *error = "cannot replace " + file.string() + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// A file that cannot be opened reads as an empty schedule, which is also how the first Update
// finds it.
std::vector<ScheduledNotification> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream contents;
    contents << in.rdbuf();
    return NotificationSchedule::Parse(contents.str());
}

}  // namespace

NotificationSchedule::NotificationSchedule(std::filesystem::path scheduleFile)
    : file(std::move(scheduleFile)) {}

// The lock has a file of its own because the schedule is replaced by rename: a lock on the old
// file would not stop someone who opens the new one.
std::filesystem::path NotificationSchedule::LockFile() const {
    std::filesystem::path lock = file;
    lock += ".lock";
    return lock;
}

std::vector<ScheduledNotification> NotificationSchedule::Load() const {
    // Replaced whole by a rename, the file is read without the lock.
    return ReadFile(file);
}

// change runs with the lock held, so it should be short and must not call Update on the same
// schedule: the inner call opens the lock file again and would wait forever for the outer one.
bool NotificationSchedule::Update(
    const std::function<void(std::vector<ScheduledNotification>&)>& change,
    std::string* error) const {
    const FileLock lock(LockFile());
    if (!lock.Held()) {
        if (error) *error = "cannot lock " + LockFile().string() + ": " + std::strerror(errno);
        return false;
    }
    std::vector<ScheduledNotification> entries = ReadFile(file);
    const std::vector<ScheduledNotification> before = entries;
    change(entries);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    // Parse also returns the entries in id order, so sorting alone never counts as a change.
    // Without a file one is written even if nothing changed.
    if (entries == before && std::filesystem::exists(file)) return true;
    return WriteAtomically(file, Format(entries), error);
}

void NotificationSchedule::Replace(std::vector<ScheduledNotification>& entries,
                                   ScheduledNotification entry) {
    // Removing the old entry first keeps identifiers unique, provided they were so before.
    Take(entries, entry.id);
    entries.push_back(std::move(entry));
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
}

std::optional<ScheduledNotification> NotificationSchedule::Take(
    std::vector<ScheduledNotification>& entries, int id) {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e.id == id; });
    if (found == entries.end()) return std::nullopt;
    // Moved out before the erase, which ends the element's life.
    ScheduledNotification taken = std::move(*found);
    entries.erase(found);
    return taken;
}

std::string NotificationSchedule::Format(const std::vector<ScheduledNotification>& entries) {
    std::string out(Header);
    out += '\n';
    for (const ScheduledNotification& entry : entries) {
        // Id 3 due at 500 and not yet shown becomes 3, 500, 0 and the two texts, with tabs
        // between. The order must match the field numbers in ParseLine.
        out += std::to_string(entry.id) + '\t' + std::to_string(entry.fireAt) + '\t' +
               std::to_string(entry.shownAs) + '\t' + Escape(entry.title) + '\t' +
               Escape(entry.text) + '\n';
    }
    return out;
}

// A different first line makes the whole text count as empty, while a bad entry line is skipped
// alone. Whatever is passed over here is missing from the file after the next Update that writes.
std::vector<ScheduledNotification> NotificationSchedule::Parse(std::string_view text) {
    std::vector<ScheduledNotification> entries;
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line end is still read; start then lies past the text and ends the
        // loop.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (first) {
            first = false;
            if (line != Header) return {};
            continue;
        }
        if (auto entry = ParseLine(line)) {
            // One entry per identifier: a later line of the same one wins.
            Replace(entries, std::move(*entry));
        }
    }
    return entries;
}

}  // namespace paigow::notifier
