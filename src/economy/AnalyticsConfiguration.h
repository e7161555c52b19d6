#pragma once

#include <string>

#include "economy/AnalyticsProvider.h"

namespace paigow::economy {

// Which analytics service the framework starts, and what it makes for it.
struct AnalyticsConfiguration {
    AnalyticsProvider::ServiceProvider serviceProvider =
        AnalyticsProvider::ServiceProvider::EngineAnalytics;
    // The name of GameAnalytics' service object, made at start-up when that
    // is the provider; none when empty.
    std::string gameAnalyticsObject;
};

}  // namespace paigow::economy
