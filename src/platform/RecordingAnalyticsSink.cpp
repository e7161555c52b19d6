/*
 * Keeps analytics calls in memory instead of sending them, and holds start callbacks in pending
 * until Answer is called, which runs them directly on the caller's thread.
 */
#include "platform/RecordingAnalyticsSink.h"

#include <utility>

namespace paigow::platform {

// The first match wins; the pointer leads into the event, not to a copy.
const economy::AnalyticsParameter::Value* RecordingAnalyticsSink::RecordedEvent::Find(
    std::string_view parameterName) const {
    for (const auto& parameter : parameters)
        if (parameter.name == parameterName) return &parameter.value;
    return nullptr;
}

void RecordingAnalyticsSink::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> onChecked) {
    ++startRequests;
    pending.push_back(std::move(onChecked));
}

void RecordingAnalyticsSink::SetAnalyticsCollectionEnabled(bool enabled) {
    collection = enabled;
}

void RecordingAnalyticsSink::LogEvent(std::string_view name,
                                      std::span<const economy::AnalyticsParameter> parameters) {
    // Events are kept even while collection is off, marked with the setting of that moment; never
    // set counts as on.
    events.push_back(
        {std::string(name), {parameters.begin(), parameters.end()}, collection.value_or(true)});
}

void RecordingAnalyticsSink::Answer(DependencyStatus status) {
    // Emptied first, so a callback that asks again waits for the next Answer.
    auto waiting = std::exchange(pending, {});
    for (auto& onChecked : waiting)
        if (onChecked) onChecked(status);
}

std::vector<std::string> RecordingAnalyticsSink::EventNames() const {
    std::vector<std::string> names;
    names.reserve(events.size());
    for (const auto& event : events) names.push_back(event.name);
    return names;
}

}  // namespace paigow::platform
