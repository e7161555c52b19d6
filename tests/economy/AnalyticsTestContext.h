#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <variant>

#include "economy/AnalyticsSink.h"
#include "economy/FirebaseEventCreator.h"
#include "economy/FirebaseInitializer.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/MemoryKeyValueStore.h"
#include "platform/RecordingAnalyticsSink.h"

namespace paigow::economy::testing {

// One run of the app with a recording analytics service that answers its
// start-up check only when the test says so. The event creator is there from
// the start, as the app's analytics start makes it before anything else, so
// it hears every balance change.
struct AnalyticsTestContext {
    std::shared_ptr<engine::CapturingLogSink> logLines =
        std::make_shared<engine::CapturingLogSink>();
    engine::Log log{logLines};
    engine::MemoryKeyValueStore store;
    engine::Context context{engine::Context::Platform{.log = &log, .store = &store}};
    platform::RecordingAnalyticsSink& sink = Install(context);
    FirebaseEventCreator& creator = context.Service<FirebaseEventCreator>();

    FirebaseEventCreator& Events() { return creator; }
    bool IsInitialized() { return context.Shared<FirebaseInitializer>().isInitialized; }
    void StartAnalytics(AnalyticsSink::DependencyStatus answer) {
        FirebaseInitializer::StartService(context);
        sink.Answer(answer);
    }
    void MakeReady() { StartAnalytics(AnalyticsSink::DependencyStatus::Available); }

private:
    static platform::RecordingAnalyticsSink& Install(engine::Context& runContext) {
        auto recording = std::make_unique<platform::RecordingAnalyticsSink>();
        auto& raw = *recording;
        runContext.Provide<AnalyticsSink>(std::move(recording));
        return raw;
    }
};

}  // namespace paigow::economy::testing

namespace paigow::economy {
// Readable parameters in failure messages.
inline void PrintTo(const AnalyticsParameter& parameter, std::ostream* out) {
    *out << parameter.name << '=';
    std::visit([out](const auto& value) { *out << value; }, parameter.value);
}
}  // namespace paigow::economy
