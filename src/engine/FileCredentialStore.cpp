/*
 * Keeps secrets in a map that is read from one text file at construction and written back in full
 * after a change. Load checks that file and Parse fills the map from its lines; a file with
 * unreadable or foreign contents is renamed by SetAside. Set and Remove change the map first and
 * then call Save, which writes a temporary file and renames it over the old one, so that a crash
 * on the way leaves the old contents in place. The file and the folders made for it are meant for
 * their owner only.
 */
#include "engine/FileCredentialStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace paigow::engine {

namespace {

// The first line must match this exactly, so changing it makes Load set aside the files written so
// far.
constexpr std::string_view Header = "paigow-credentials 1";
constexpr mode_t FileMode = 0600;
constexpr mode_t FolderMode = 0700;
constexpr mode_t OthersMask = 077;

std::string ErrorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// One entry per line, key and value split by a tab. Anything outside
// printable ASCII, and the backslash itself, is written as an escape, so
// values of any bytes (newlines, tabs, NULs) keep the line structure intact.
std::string Escape(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // A plain char may be negative from 0x80 on, which would pass as below 0x20 and index
        // digits out of bounds.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7f) {
            // A tab, 0x09, becomes \x09, so the only raw tab in a written line is the separator
            // that Parse looks for.
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes Escape. On false, out holds only the part decoded so far, so callers must not use it.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            i += 1;
            continue;
        }
        // An escape needs x and two digits after the backslash; the length is tested first so that
        // nothing past the end is read.
        if (i + 3 >= text.size() || text[i + 1] != 'x') return false;
        const int high = HexDigit(text[i + 2]);
        const int low = HexDigit(text[i + 3]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        // With the loop's own step this passes all four characters of the escape.
        i += 3;
    }
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    // write may take only part of the bytes, so the loop goes on with the rest.
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ReadAll(const std::filesystem::path& path, std::string& contents) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // close may change errno, from which Load reports why the read failed.
            const int error = errno;
            close(fd);
            errno = error;
            return got == 0;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

FileCredentialStore::FileCredentialStore(std::filesystem::path path, Log& logTo)
    : file(std::move(path)), log(logTo) {
    Load();
}

std::optional<std::string> FileCredentialStore::Get(std::string_view key) const {
    auto it = secrets.find(key);
    if (it == secrets.end()) return std::nullopt;
    return it->second;
}

bool FileCredentialStore::Set(std::string_view key, std::string_view value) {
    auto it = secrets.find(key);
    if (it == secrets.end()) {
        secrets.emplace(std::string(key), std::string(value));
    } else {
        it->second.assign(value);
    }
    return Save(key);
}

bool FileCredentialStore::Remove(std::string_view key) {
    auto it = secrets.find(key);
    if (it == secrets.end()) return true;
    secrets.erase(it);
    return Save(key);
}

void FileCredentialStore::Load() {
    const std::string name = file.string();
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        // Having no file yet is normal before the first save and is not logged.
        if (errno != ENOENT) {
            log.Error("Credential store " + name + " cannot be read: " + ErrorText(errno));
        }
        return;
    }
    // Whatever stands at the path and cannot be read is renamed rather than
    // replaced by the next save, so secrets that were there are not lost.
    if (!S_ISREG(info.st_mode)) {
        log.Error("Credential store " + name + " is not a file; setting it aside.");
        SetAside();
        return;
    }
    if ((info.st_mode & OthersMask) != 0) {
        if (chmod(file.c_str(), FileMode) == 0) {
            log.Warning("Credential store " + name +
                        " could be read by other users; its permissions are now 0600.");
        } else {
            log.Error("Credential store " + name +
                      " could be read by other users and cannot be tightened: " + ErrorText(errno));
        }
    }
    std::string contents;
    if (!ReadAll(file, contents)) {
        log.Error("Credential store " + name + " cannot be read (" + ErrorText(errno) +
                  "); setting it aside.");
        SetAside();
        return;
    }
    if (contents.empty()) return;
    const std::size_t firstLineEnd = contents.find('\n');
    // The whole line is compared, so a longer line that merely starts with the header is refused
    // too.
    if (std::string_view(contents).substr(0, firstLineEnd) != Header) {
        log.Error("Credential store " + name +
                  " is not in the form this game writes; setting it aside and starting empty.");
        SetAside();
        return;
    }
    Parse(contents.substr(firstLineEnd + 1));
}

void FileCredentialStore::Parse(const std::string& contents) {
    std::size_t lineNumber = 1;
    std::size_t start = 0;
    std::string key;
    std::string value;
    while (start < contents.size()) {
        ++lineNumber;
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        const std::string_view line(contents.data() + start, end - start);
        // Moves on before the line is looked at, so a skipped line cannot be read again.
        start = end + 1;
        if (line.empty()) continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || !Unescape(line.substr(0, tab), key) ||
            !Unescape(line.substr(tab + 1), value)) {
            // The line itself may hold a secret: say only where it is.
            log.Warning("Credential store " + file.string() + ": line " +
                        std::to_string(lineNumber) + " is damaged and was skipped.");
            continue;
        }
        // If a key stands on two lines, the later one wins.
        secrets[key] = value;
    }
}

void FileCredentialStore::SetAside() {
    std::error_code error;
    for (int n = 1;; ++n) {
        std::filesystem::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        // A rename would silently replace an existing file, so the first free number is taken:
        // with .corrupt-1 present the file becomes .corrupt-2.
        if (std::filesystem::exists(aside, error)) continue;
        if (!error) std::filesystem::rename(file, aside, error);
        if (error) {
            log.Error("Credential store " + file.string() +
                      " could not be set aside: " + error.message());
        } else {
            log.Warning("Credential store: the old file is kept as " + aside.string() + ".");
        }
        return;
    }
}

bool FileCredentialStore::MakeFolder() {
    const std::filesystem::path folder = file.parent_path();
    if (folder.empty()) return true;
    std::filesystem::path partial;
    // mkdir makes one level at a time: for a/b/file it makes a, then a/b. Folders that were there
    // already keep their permissions.
    for (const auto& part : folder) {
        partial /= part;
        if (mkdir(partial.c_str(), FolderMode) == 0) {
            chmod(partial.c_str(), FolderMode);  // whatever the umask took away
        } else if (errno != EEXIST) {
            // Some file systems refuse to make their root or a mount point
            // with another error (the browser's: EINVAL); a folder that is
            // there already is all that is asked.
            struct stat there {};
            if (stat(partial.c_str(), &there) != 0 || !S_ISDIR(there.st_mode)) return false;
        }
    }
    return true;
}

// Writes the whole map; changedKey serves only the log text.
bool FileCredentialStore::Save(std::string_view changedKey) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    int fd = -1;
    const auto fail = [&](const std::string& step) {
        // Taken first, because close and unlink may overwrite errno before it is logged.
        const int error = errno;
        if (fd >= 0) {
            close(fd);
            unlink(temporary.c_str());
        }
        log.Error("Credential store could not save \"" + std::string(changedKey) + "\" (" + step +
                  " " + file.string() + ": " + ErrorText(error) + ").");
        return false;
    };

    if (!MakeFolder()) return fail("making the folder of");
    std::string contents(Header);
    contents += '\n';
    for (const auto& [key, value] : secrets) {
        contents += Escape(key);
        contents += '\t';
        contents += Escape(value);
        contents += '\n';
    }

    unlink(temporary.c_str());  // left by a crash during an earlier save
    // O_EXCL refuses a name that already exists, which is why a leftover is deleted first. The
    // mode applies from creation, so there is no moment at which the permissions are wider.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, FileMode);
    if (fd < 0) return fail("creating the temporary file for");
    // The umask may have taken bits from the mode, so it is set again in full.
    if (fchmod(fd, FileMode) != 0) return fail("restricting the temporary file for");
    if (!WriteAll(fd, contents)) return fail("writing");
    // The contents must be on disk before the rename, or a crash could leave the real name on an
    // incomplete file.
    if (fsync(fd) != 0) return fail("flushing");
    if (close(fd) != 0) {
        // Keeps fail from closing the descriptor a second time.
        fd = -1;
        unlink(temporary.c_str());
        return fail("closing");
    }
    fd = -1;
    // The temporary file is in the same folder, so the rename stays within one file system and
    // replaces the old file in one step.
    if (rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        // fail reads errno, so the reason of the failed rename is put back after unlink.
        errno = error;
        return fail("replacing");
    }
    // The rename itself is durable only once the folder is flushed.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

}  // namespace paigow::engine
