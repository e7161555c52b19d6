#pragma once

namespace paigow::economy {

// The analytics services the framework can start.
struct AnalyticsProvider {
    enum class ServiceProvider {
        // The engine's own analytics service.
        EngineAnalytics = 0,
        GameAnalytics = 1,
        Adjust = 2,
        Debug = 3,
    };
};

}  // namespace paigow::economy
