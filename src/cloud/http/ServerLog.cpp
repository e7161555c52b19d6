/*
 * Writes the server's log a whole line at a time, with one mutex between the threads. Request
 * swaps a method or path that fails its check for a placeholder; Problem writes its text as given.
 */
#include "cloud/http/ServerLog.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace paigow::cloud {

namespace {

constexpr std::size_t MaxLoggedPath = 96;
constexpr std::size_t MaxLoggedMethod = 16;

// True for an empty text, so Loggable tests for that itself. Explicit ranges, unlike isalnum, do
// not depend on the locale.
bool IsPlainWord(std::string_view text, std::string_view extra) {
    return std::all_of(text.begin(), text.end(), [extra](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               extra.find(c) != std::string_view::npos;
    });
}

std::string_view Loggable(std::string_view text, std::size_t maxSize, std::string_view extra) {
    if (text.empty() || text.size() > maxSize || !IsPlainWord(text, extra)) return "<other>";
    return text;
}

}  // namespace

ServerLog::ServerLog(std::ostream& out) : out_(out) {}

void ServerLog::Request(std::string_view method, std::string_view path, int status,
                        std::chrono::steady_clock::duration duration) {
    const double milliseconds = std::chrono::duration<double, std::milli>(duration).count();
    char tail[48];
    // Status 200 after 12.34 ms gives " 200 12.3ms".
    std::snprintf(tail, sizeof tail, " %d %.1fms\n", status, milliseconds);
    std::string line;
    line.append(Loggable(method, MaxLoggedMethod, "-_"))
        .append(" ")
        .append(Loggable(path, MaxLoggedPath, "/_-."))
        .append(tail);
    Write(line);
}

void ServerLog::Problem(std::string_view what) {
    Write(std::string(what) + '\n');
}

void ServerLog::Write(const std::string& line) {
    // The flush is under the lock too, so a line is out before the next begins.
    const std::lock_guard lock(mutex_);
    out_ << line << std::flush;
}

}  // namespace paigow::cloud
