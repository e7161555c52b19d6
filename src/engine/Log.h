#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace paigow::engine {

enum class LogLevel { Info, Warning, Error };

// Where log lines go. The desktop writes them to stderr; tests capture them.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// The game's log. Lines are free text; callers pass the game's messages.
class Log {
public:
    explicit Log(std::shared_ptr<LogSink> sink);  // null: stderr
    void Info(std::string_view line) const { sink->Write(LogLevel::Info, line); }
    void Warning(std::string_view line) const { sink->Write(LogLevel::Warning, line); }
    void Error(std::string_view line) const { sink->Write(LogLevel::Error, line); }
    LogSink& Sink() const { return *sink; }

private:
    std::shared_ptr<LogSink> sink;
};

// Writes "[Info] line" (or Warning/Error) to standard error.
class StderrLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override;
};

// Keeps every line for tests to read. Writing, Contains and Clear may run
// while background work logs; read Lines() once that work has settled.
class CapturingLogSink final : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view line) override;
    const std::vector<Line>& Lines() const { return lines; }
    // Whether some line contains the fragment (at the given level, if any).
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<Line> lines;
};

}  // namespace paigow::engine
