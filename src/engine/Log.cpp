/*
 * Sends log lines to standard error under a level prefix, or keeps them in a list guarded by a
 * mutex so that they can be searched while other threads write.
 */
#include "engine/Log.h"

#include <cstdio>
#include <utility>

namespace paigow::engine {

namespace {

std::string_view Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[Info] ";
        case LogLevel::Warning:
            return "[Warning] ";
        case LogLevel::Error:
            return "[Error] ";
    }
    // Reached only by a value outside the enumerators, which is then labelled as information.
    return "[Info] ";
}

}  // namespace

// A null sink is replaced here, so the logging methods can use the pointer without a check.
Log::Log(std::shared_ptr<LogSink> logSink)
    : sink(logSink ? std::move(logSink) : std::make_shared<StderrLogSink>()) {}

void StderrLogSink::Write(LogLevel level, std::string_view line) {
    // One write per line, so lines from the main thread and from background
    // work do not interleave mid-line.
    std::string text(Prefix(level));
    text.append(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void CapturingLogSink::Write(LogLevel level, std::string_view line) {
    const std::lock_guard lock(mutex);
    lines.push_back({level, std::string(line)});
}

void CapturingLogSink::Clear() {
    const std::lock_guard lock(mutex);
    lines.clear();
}

bool CapturingLogSink::Contains(std::string_view fragment) const {
    const std::lock_guard lock(mutex);
    for (const Line& line : lines) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// Level and fragment must match on the same line; an empty fragment matches any line of that
// level.
bool CapturingLogSink::Contains(LogLevel level, std::string_view fragment) const {
    const std::lock_guard lock(mutex);
    for (const Line& line : lines) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace paigow::engine
