#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/AnalyticsSink.h"

namespace paigow::platform {

// An analytics service for tests: keeps every event handed to it and answers
// the start-up check only when the test says so.
class RecordingAnalyticsSink final : public economy::AnalyticsSink {
public:
    struct RecordedEvent {
        std::string name;
        std::vector<economy::AnalyticsParameter> parameters;
        // Whether collection was on when the event arrived.
        bool collectionEnabled = true;

        // The value of the named parameter, or null when the event has none.
        const economy::AnalyticsParameter::Value* Find(std::string_view parameterName) const;
    };

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onChecked) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(std::string_view name,
                  std::span<const economy::AnalyticsParameter> parameters) override;

    // Answers every start-up check asked so far, as the main thread would.
    void Answer(DependencyStatus status);
    int StartRequests() const { return startRequests; }
    // The last collection switch the game set; none before the first.
    std::optional<bool> CollectionSetting() const { return collection; }

    const std::vector<RecordedEvent>& Events() const { return events; }
    std::vector<std::string> EventNames() const;
    void Clear() { events.clear(); }

private:
    std::vector<std::function<void(DependencyStatus)>> pending;
    std::vector<RecordedEvent> events;
    std::optional<bool> collection;
    int startRequests = 0;
};

}  // namespace paigow::platform
