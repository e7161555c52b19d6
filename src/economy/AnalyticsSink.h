#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "economy/AnalyticsParameter.h"

namespace paigow::economy {

// The analytics service the game reports to. It starts asynchronously, like
// the real analytics libraries: the game asks it to check its dependencies and
// is told later, on the main thread, whether it is usable.
class AnalyticsSink {
public:
    // The outcome of the start-up check; only Available means ready.
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdating,
        UnavailableOther,
    };

    virtual ~AnalyticsSink() = default;

    // Starts the service. onChecked runs once, later, on the main thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onChecked) = 0;
    // While collection is off the service accepts events but keeps none.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(std::string_view name,
                          std::span<const AnalyticsParameter> parameters) = 0;

    static std::string_view StatusName(DependencyStatus status);
};

}  // namespace paigow::economy
