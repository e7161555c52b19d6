#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "economy/AnalyticsSink.h"

namespace paigow::engine {
class DeviceClock;
class Log;
}  // namespace paigow::engine

namespace paigow::platform {

// The desktop's analytics service: every event becomes one line of JSON
// appended to a file in the game's data directory,
//   {"name":"...","params":{"key":{"type":"string"|"long"|"double","value":...}},
//    "time":"2024-01-01T00:00:00.000Z"}
// The file is opened (and its folders made) on a background thread when the
// game starts the service; the answer is posted to the main thread. Lines are
// written on that thread too, so the frame never waits for the disk. A
// double that is not finite is written as the text "Infinity", "-Infinity" or
// "NaN", since JSON has no number for it. Failures are logged, never thrown.
class JsonLinesAnalyticsSink final : public economy::AnalyticsSink {
public:
    // The file's name inside the game's data directory.
    static constexpr std::string_view DefaultFileName = "analytics_events.jsonl";

    using PostToMainThread = std::function<void(std::function<void()>)>;

    // log and clock must outlive the sink; postToMainThread must be callable
    // from any thread (an empty one throws std::invalid_argument).
    JsonLinesAnalyticsSink(std::filesystem::path file, const engine::Log& log,
                           const engine::DeviceClock& clock, PostToMainThread postToMainThread);
    ~JsonLinesAnalyticsSink() override;
    JsonLinesAnalyticsSink(const JsonLinesAnalyticsSink&) = delete;
    JsonLinesAnalyticsSink& operator=(const JsonLinesAnalyticsSink&) = delete;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onChecked) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(std::string_view name,
                  std::span<const economy::AnalyticsParameter> parameters) override;

    // Waits until every event handed over so far has been written (or has
    // failed to be). Returns at once when the service was never started.
    void Flush();

    const std::filesystem::path& File() const { return file; }

    // The line written for one event, without its newline.
    static std::string FormatLine(std::string_view name,
                                  std::span<const economy::AnalyticsParameter> parameters,
                                  const std::string& isoUtcTime);

private:
    void Run();
    void Report(DependencyStatus status);

    const std::filesystem::path file;
    const engine::Log& log;
    const engine::DeviceClock& clock;
    const PostToMainThread post;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::vector<std::string> queue;
    std::vector<std::function<void(DependencyStatus)>> waitingForStatus;
    std::optional<DependencyStatus> status;
    bool collectionEnabled = true;
    bool writing = false;
    bool stopping = false;
    std::thread worker;
};

}  // namespace paigow::platform
