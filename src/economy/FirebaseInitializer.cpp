#include "economy/FirebaseInitializer.h"

#include <string>

#include "economy/FirebaseEventCreator.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "shell/IPrivacyHandler.h"
#include "shell/privacy/PrivacyHandler.h"

namespace paigow::economy {

namespace {

// Without a consent flow in the run (tests, tools) nothing stops collection.
bool ConsentPresent(engine::Context& context) {
    auto* privacy = context.Find<shell::IPrivacyHandler>();
    return privacy == nullptr ||
           shell::IPrivacyHandler::ConsentPresent(privacy->GetSavedUserConsentState());
}

}  // namespace

void FirebaseInitializer::Start() {
    StartService(context());
}

void FirebaseInitializer::StartService(engine::Context& context) {
    context.GetLog().Info("Init Firebase");
    // From here on every balance change is reported (held until the service is ready).
    context.Service<FirebaseEventCreator>();
    auto* sink = context.Find<AnalyticsSink>();
    if (sink == nullptr) {
        context.GetLog().Error("Could not resolve all Firebase dependencies: " +
                               std::string(AnalyticsSink::StatusName(
                                   AnalyticsSink::DependencyStatus::UnavailableMissing)));
        return;
    }
    sink->CheckAndFixDependenciesAsync([&context](AnalyticsSink::DependencyStatus status) {
        OnDependenciesChecked(context, status);
    });
}

void FirebaseInitializer::OnDependenciesChecked(engine::Context& context,
                                                AnalyticsSink::DependencyStatus status) {
    if (status != AnalyticsSink::DependencyStatus::Available) {
        context.GetLog().Error("Could not resolve all Firebase dependencies: " +
                               std::string(AnalyticsSink::StatusName(status)));
        return;
    }
    auto& shared = context.Shared<FirebaseInitializer>();
    if (shared.isInitialized) return;
    shared.isInitialized = true;
    if (auto* sink = context.Find<AnalyticsSink>())
        sink->SetAnalyticsCollectionEnabled(ConsentPresent(context));
    // A choice made later in the consent dialog, or withdrawn in the options,
    // switches collection at once.
    shared.consentChanged = engine::ScopedSubscription(
        context.Shared<shell::PrivacyHandler>().OnConsentChanged, [&context](bool present) {
            if (auto* sink = context.Find<AnalyticsSink>())
                sink->SetAnalyticsCollectionEnabled(present);
        });
    shared.OnInitialized.Raise();
}

}  // namespace paigow::economy
