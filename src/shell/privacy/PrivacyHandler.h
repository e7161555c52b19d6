#pragma once

#include <optional>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "shell/IPrivacyHandler.h"

namespace paigow::engine {
class SceneManager;
}

namespace paigow::shell {

class AppTrackingPopup;
class PrivacyPopup;

// The player's privacy consent: where it is kept, what it means for ads and
// analytics, and the two dialogs that ask for it. One for the run, on the
// persistent dialog canvas that Install makes.
class PrivacyHandler final : public engine::Behaviour, public IPrivacyHandler {
public:
    static constexpr std::string_view CanvasName = "PrivacyCanvas";
    // Over the screens' own dialogs (the options screen opens the consent
    // dialog over itself), under the loading screens and the save's dialogs.
    static constexpr int CanvasSortOrder = 140;
    static constexpr float GDPRPopupDelaySeconds = 1.0f;

    struct Shared {
        PrivacyHandler* instance = nullptr;
        // After every Init: whether consent is present. The ad networks take
        // it as their consent setting, analytics switches its collection by it.
        engine::Event<bool> OnConsentChanged;
        // The answer of the last Init, for a listener that comes later.
        std::optional<bool> consentPresent;
        // Once in a run, after the first Init has told the consent: the ad
        // networks may start.
        engine::Event<> OnInitAdNetworks;
        bool adNetworksInitialized = false;
    };

    // Everything of the consent for a run: the persistent canvas with the
    // consent and tracking dialogs, the player's location lookup (which runs
    // Init once it knows the country), and this handler as the context's
    // IPrivacyHandler.
    static PrivacyHandler& Install(engine::SceneManager& scenes);

    // Tells ads and analytics whether consent is present; a player outside
    // the EU is stored as needing none.
    void Init();
    void ShowGDPRPopup(bool fromOptions, bool withDelay) override;
    void ShowAppTrackingPopup() override;
    void SaveUserConsentState(UserConsentStates state);
    // NotAsked when nothing (or nothing known) is stored; an empty store is
    // given NotAsked first.
    UserConsentStates GetSavedUserConsentState() override;

    static std::string_view StateName(UserConsentStates state);
    static std::optional<UserConsentStates> ParseState(std::string_view name);

    PrivacyPopup* privacyPopup = nullptr;
    AppTrackingPopup* appTrackingPopup = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Sequence ShowGDPRPopupLater();
};

}  // namespace paigow::shell
