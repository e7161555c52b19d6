/*
 * Keeps the player's consent in the store as a state name and tells listeners whether consent is
 * present. Install sets up the canvas, both dialogs and the location lookup. Init then squares the
 * stored state with EU membership, raises OnConsentChanged and, the first time, OnInitAdNetworks.
 * Saving a state tells nobody by itself, so a caller that wants it applied must run Init
 * afterwards.
 */
#include "shell/privacy/PrivacyHandler.h"

#include <array>
#include <string>
#include <utility>

#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayerPrefKeys.h"
#include "save/PlayerPrefKeysNotSync.h"
#include "shell/PopupFrame.h"
#include "shell/privacy/AppTrackingPopup.h"
#include "shell/privacy/PrivacyPopup.h"
#include "shell/privacy/UserLocationHandler.h"

namespace paigow::shell {

namespace {

using State = IPrivacyHandler::UserConsentStates;

// These names are the stored form: after a rename, a state saved under the old name is no longer
// known and falls back to NotAsked. NotAsked must stay first, because StateName returns the first
// entry for a value it does not find.
constexpr std::array<std::pair<State, std::string_view>, 5> StateNames{{
    {State::NotAsked, "NotAsked"},
    {State::NotNeeded, "NotNeeded"},
    {State::ConsentGivenNo, "ConsentGivenNo"},
    {State::ConsentGivenYes, "ConsentGivenYes"},
    {State::UnknownCountry, "UnknownCountry"},
}};

}  // namespace

PrivacyHandler& PrivacyHandler::Install(engine::SceneManager& scenes) {
    engine::Scene& persistent = scenes.PersistentScene();
    engine::Node& canvas = persistent.CreateRoot(std::string(CanvasName));
    canvas.SetSize(PopupFrame::CanvasWidth, PopupFrame::CanvasHeight);
    canvas.SetSortOrder(CanvasSortOrder);
    auto& handler = canvas.AddBehaviour<PrivacyHandler>();
    // Reachable at once, even when the handler wakes only after a build.
    canvas.GetContext().Shared<PrivacyHandler>().instance = &handler;
    canvas.GetContext().ProvideReference<IPrivacyHandler>(handler);
    handler.privacyPopup = &PrivacyPopup::Build(canvas, handler);
    handler.appTrackingPopup = &AppTrackingPopup::Build(canvas, handler);
    // The lookup is added last, since it reaches Init through the shared instance set above.
    persistent.CreateRoot(std::string(UserLocationHandler::NodeName))
        .AddBehaviour<UserLocationHandler>();
    return handler;
}

void PrivacyHandler::Awake() {
    shared<PrivacyHandler>().instance = this;
    context().ProvideReference<IPrivacyHandler>(*this);
}

void PrivacyHandler::OnDestroy() {
    Shared& state = shared<PrivacyHandler>();
    // Cleared only while it still points here, so a handler that has since taken the place keeps
    // it.
    if (state.instance == this) state.instance = nullptr;
    if (context().Find<IPrivacyHandler>() == static_cast<IPrivacyHandler*>(this))
        context().Remove<IPrivacyHandler>();
}

std::string_view PrivacyHandler::StateName(UserConsentStates state) {
    for (const auto& [value, name] : StateNames) {
        if (value == state) return name;
    }
    return StateNames[0].second;
}

std::optional<PrivacyHandler::UserConsentStates> PrivacyHandler::ParseState(std::string_view name) {
    for (const auto& [value, known] : StateNames) {
        if (known == name) return value;
    }
    return std::nullopt;
}

void PrivacyHandler::SaveUserConsentState(UserConsentStates state) {
    context().Store().SetString(save::PlayerPrefKeys::GDPR, StateName(state));
}

PrivacyHandler::UserConsentStates PrivacyHandler::GetSavedUserConsentState() {
    engine::KeyValueStore& store = context().Store();
    const std::string stored = store.GetString(save::PlayerPrefKeys::GDPR);
    // An empty text counts as nothing stored. This getter also writes: here, and below for an
    // unknown name, the store is set to NotAsked.
    if (stored.empty()) {
        SaveUserConsentState(State::NotAsked);
        return State::NotAsked;
    }
    if (const std::optional<State> state = ParseState(stored)) return *state;
    // Read as a choice, an unknown name could pass for consent; the player is
    // asked again instead.
    context().GetLog().Warning(
        "The stored privacy consent is not a known state; it is asked again");
    SaveUserConsentState(State::NotAsked);
    return State::NotAsked;
}

void PrivacyHandler::Init() {
    // Outside the EU any earlier choice is overwritten, even ConsentGivenYes. Inside it only
    // NotNeeded is replaced, so a yes or a no survives each Init.
    if (!context().Service<save::GlobalsAccessor>().UserWithinEU()) {
        SaveUserConsentState(State::NotNeeded);
    } else if (GetSavedUserConsentState() == State::NotNeeded) {
        // Kept from a time the player was taken to be outside the EU: inside
        // it, the player has not been asked yet.
        SaveUserConsentState(State::NotAsked);
    }
    // Read again after the corrections above, so that listeners hear of the state now stored.
    const bool present = ConsentPresent(GetSavedUserConsentState());
    Shared& state = shared<PrivacyHandler>();
    // Set before the event is raised, so a listener that reads the shared answer finds it in step
    // with the event's value.
    state.consentPresent = present;
    state.OnConsentChanged.Raise(present);
    if (state.adNetworksInitialized) return;
    // Set before the event is raised, so an Init called by one of its listeners cannot start the
    // networks a second time.
    state.adNetworksInitialized = true;
    state.OnInitAdNetworks.Raise();
}

void PrivacyHandler::ShowGDPRPopup(bool fromOptions, bool withDelay) {
    if (withDelay) {
        // Returns at once; the dialog comes up from the sequence after GDPRPopupDelaySeconds.
        StartSequence(ShowGDPRPopupLater());
        return;
    }
    if (privacyPopup != nullptr) privacyPopup->Show(fromOptions);
}

engine::Sequence PrivacyHandler::ShowGDPRPopupLater() {
    co_await engine::Seconds{GDPRPopupDelaySeconds};
    // withDelay must be false here: with true, each wait would only start another and the dialog
    // would never show.
    ShowGDPRPopup(false, false);
}

void PrivacyHandler::ShowAppTrackingPopup() {
    // There is no system prompt on this platform to ask more than once: the
    // explanation is shown until the player has answered it on this device.
    if (context().Store().HasKey(save::PlayerPrefKeysNotSync::AppTrackingRequestedKey)) return;
    if (appTrackingPopup != nullptr) appTrackingPopup->Show();
}

}  // namespace paigow::shell
