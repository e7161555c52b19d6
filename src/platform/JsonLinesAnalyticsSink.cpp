/*
 * Events are turned into JSON text on the calling thread, gathered in queue, and appended to the
 * file by one worker thread. The first CheckAndFixDependenciesAsync starts that worker, which
 * opens the file, posts its answer and then loops in Run; events logged earlier wait in queue
 * until then. One mutex guards queue, status, the waiting callbacks and the flags, and it is
 * released before disk writes and before posting. The wake condition tells the worker of new lines
 * or of the end, and idle tells Flush that a batch is done.
 */
#include "platform/JsonLinesAnalyticsSink.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <utility>

#include "engine/DateTime.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"

namespace paigow::platform {

namespace {

using Json = nlohmann::ordered_json;

std::string IsoUtc(const engine::DateTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", time.Year(),
                  time.Month(), time.Day(), time.Hour(), time.Minute(), time.Second(),
                  time.Millisecond());
    return text;
}

// The JSON library would dump a NaN or an infinity as null, losing which it was. The text still
// goes out under the type "double", so a reader of that type has to accept both forms.
Json DoubleValue(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

Json TypedValue(const economy::AnalyticsParameter::Value& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return {{"type", "string"}, {"value", v}};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return {{"type", "long"}, {"value", v}};
            } else {
                return {{"type", "double"}, {"value", DoubleValue(v)}};
            }
        },
        value);
}

std::string SystemReason() {
    return std::strerror(errno);
}

}  // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path eventFile,
                                               const engine::Log& gameLog,
                                               const engine::DeviceClock& deviceClock,
                                               PostToMainThread postToMainThread)
    : file(std::move(eventFile)),
      log(gameLog),
      clock(deviceClock),
      post(std::move(postToMainThread)) {
    // Without a way back to the main thread the answer would arrive on the
    // service's own thread, where no game code may run.
    if (!post) throw std::invalid_argument("postToMainThread must not be empty");
}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() {
    {
        // The flag changes under the mutex so that the worker cannot check it, miss the change and
        // then sleep through the notification. Run leaves its loop only once queue is empty, so
        // the join below also waits for the lines still to be handled.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

void JsonLinesAnalyticsSink::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> onChecked) {
    std::optional<DependencyStatus> known;
    {
        std::lock_guard lock(mutex);
        // Report sets status and takes the waiting list under one lock. A callback therefore
        // either finds the status here or is in the list Report takes; none falls between the two.
        if (status) {
            known = status;
        } else {
            waitingForStatus.push_back(std::move(onChecked));
            if (!worker.joinable()) worker = std::thread([this] { Run(); });
        }
    }
    // Asked again after the answer: the same answer, still later on the main thread.
    if (known && onChecked)
        post([onChecked = std::move(onChecked), answer = *known] { onChecked(answer); });
}

void JsonLinesAnalyticsSink::SetAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex);
    collectionEnabled = enabled;
}

void JsonLinesAnalyticsSink::LogEvent(std::string_view name,
                                      std::span<const economy::AnalyticsParameter> parameters) {
    {
        std::lock_guard lock(mutex);
        if (!collectionEnabled) return;
    }
    // The time is that of the call, not of the writing. Formatting stays outside the lock so that
    // neither the worker nor another caller waits for it.
    std::string line = FormatLine(name, parameters, IsoUtc(clock.UtcNow()));
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(line));
    }
    wake.notify_all();
}

void JsonLinesAnalyticsSink::Flush() {
    std::unique_lock lock(mutex);
    if (!worker.joinable()) return;
    // An empty queue is not enough: Run takes the whole batch out before writing it, and the
    // writing flag covers lines that have left the queue but are not yet in the file.
    idle.wait(lock, [this] { return (queue.empty() && !writing) || stopping; });
}

std::string JsonLinesAnalyticsSink::FormatLine(
    std::string_view name, std::span<const economy::AnalyticsParameter> parameters,
    const std::string& isoUtcTime) {
    Json params = Json::object();
    // A name given twice keeps its first place but takes the last value: a=1, b=2, a=3 comes out
    // as a with 3, then b with 2.
    for (const auto& parameter : parameters) params[parameter.name] = TypedValue(parameter.value);
    const Json event = {
        {"name", std::string(name)}, {"params", std::move(params)}, {"time", isoUtcTime}};
    // Texts come from outside too (store ids, notification extras): a broken
    // byte sequence is replaced rather than allowed to throw.
    return event.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void JsonLinesAnalyticsSink::Report(DependencyStatus answer) {
    std::vector<std::function<void(DependencyStatus)>> toTell;
    {
        std::lock_guard lock(mutex);
        status = answer;
        toTell = std::exchange(waitingForStatus, {});
    }
    for (auto& onChecked : toTell)
        if (onChecked) post([onChecked = std::move(onChecked), answer] { onChecked(answer); });
}

void JsonLinesAnalyticsSink::Run() {
    std::error_code folderError;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), folderError);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (!out) {
        log.Error("Analytics: could not open the event file " + file.string() + ": " +
                  (folderError ? folderError.message() : SystemReason()));
        Report(DependencyStatus::UnavailablePermission);
    } else {
        Report(DependencyStatus::Available);
    }

    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (queue.empty()) break;  // stopping, with everything written
        auto batch = std::exchange(queue, {});
        writing = true;
        lock.unlock();
        // Without an open file the batch is still taken and dropped, so the queue does not grow
        // and Flush can return.
        if (out.is_open()) {
            for (const auto& line : batch) out << line << '\n';
            out.flush();
            if (!out) {
                log.Error("Analytics: could not write " + std::to_string(batch.size()) +
                          " event(s) to " + file.string() + ": " + SystemReason());
                out.clear();  // the next batch tries again
            }
        }
        lock.lock();
        writing = false;
        idle.notify_all();
    }
    idle.notify_all();
}

}  // namespace paigow::platform
