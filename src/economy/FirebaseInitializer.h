#pragma once

#include "economy/AnalyticsSink.h"
#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// Starts the analytics service when its screen object starts and tells the
// game when the service is ready.
class FirebaseInitializer : public engine::Behaviour {
public:
    struct Shared {
        bool isInitialized = false;
        // Raised once, on the main thread, when the service is ready.
        engine::Event<> OnInitialized;
        // Once ready, collection follows every change of the privacy consent.
        engine::ScopedSubscription consentChanged;
    };

    // Asks the service in the context to start. The answer is applied later,
    // on the main thread; nothing here holds on to the screen object, so the
    // answer is safe to arrive after it is gone.
    static void StartService(engine::Context& context);

protected:
    void Start() override;

private:
    static void OnDependenciesChecked(engine::Context& context,
                                      AnalyticsSink::DependencyStatus status);
};

}  // namespace paigow::economy
