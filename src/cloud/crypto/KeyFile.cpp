/*
 * Reads and creates small key files and reports failures as false with a reason. Creation uses
 * POSIX calls rather than a stream, because open can set the mode and refuse an existing file in
 * one step.
 */
#include "cloud/crypto/KeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace paigow::cloud {

namespace {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

bool KeyFile::Read(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // The trimmed view points into the temporary string from str(), so it has to be copied within
    // this statement.
    text = std::string(Trimmed(content.str()));
    if (text.empty()) {
        error = file.string() + " is empty";
        return false;
    }
    return true;
}

bool KeyFile::Create(const std::filesystem::path& file, std::string_view text, std::string& error) {
    // O_EXCL fails if the name is taken, and the mode applies from the moment the file exists, so
    // it is never open to others in between.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = "cannot create " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    bool written = true;
    for (std::size_t done = 0; written && done < text.size();) {
        // A write may take only part of the text, so done advances by what was taken. One
        // interrupted by a signal is tried again.
        const ssize_t step = ::write(descriptor, text.data() + done, text.size() - done);
        if (step < 0 && errno == EINTR) continue;
        written = step > 0;
        if (written) done += static_cast<std::size_t>(step);
    }
    // Success is reported only once the data has been flushed to the device.
    written = ::fsync(descriptor) == 0 && written;
    ::close(descriptor);
    // A partial file is removed, since its presence would make the next Create fail.
    if (!written) {
        error = "cannot write " + file.string();
        std::filesystem::remove(file);
    }
    return written;
}

bool KeyFile::OpenToOthers(const std::filesystem::path& file) {
    struct stat status {};
    // The mask covers all the group and other bits: 0640 leaves 040 and gives true, 0600 leaves 0.
    // A file that cannot be examined gives false.
    return ::stat(file.c_str(), &status) == 0 && (status.st_mode & 077) != 0;
}

}  // namespace paigow::cloud
