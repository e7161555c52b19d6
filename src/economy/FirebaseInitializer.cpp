#include "economy/FirebaseInitializer.h"

#include <string>

#include "economy/FirebaseEventCreator.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "shell/IPrivacyHandler.h"

namespace paigow::economy {

namespace {

bool ConsentRefused(engine::Context& context) {
    auto* privacy = context.Find<shell::IPrivacyHandler>();
    return privacy != nullptr && privacy->GetSavedUserConsentState() ==
                                     shell::IPrivacyHandler::UserConsentStates::ConsentGivenNo;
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
        sink->SetAnalyticsCollectionEnabled(!ConsentRefused(context));
    shared.OnInitialized.Raise();
}

}  // namespace paigow::economy
