#pragma once

namespace paigow::shell {

// The player's stored privacy-consent choice and the consent dialog, as the
// rest of the game asks for them. Reached through the context as
// context.Find<shell::IPrivacyHandler>(); with none, nothing was ever asked.
class IPrivacyHandler {
public:
    enum class UserConsentStates {
        NotAsked = 0,
        NotNeeded = 1,
        ConsentGivenNo = 2,
        ConsentGivenYes = 3,
        UnknownCountry = 4,
    };

    // The one rule analytics and ads follow: the player agreed, or no
    // agreement is needed where the player is.
    static constexpr bool ConsentPresent(UserConsentStates state) {
        return state == UserConsentStates::NotNeeded ||
               state == UserConsentStates::ConsentGivenYes ||
               state == UserConsentStates::UnknownCountry;
    }

    virtual ~IPrivacyHandler() = default;
    virtual UserConsentStates GetSavedUserConsentState() = 0;
    // Opens the consent dialog: from the options screen it offers a refuse
    // button, elsewhere a later button; with a delay it opens after 1 s.
    virtual void ShowGDPRPopup(bool fromOptions, bool withDelay) = 0;
    // Explains why the game asks to track the player, then asks (once per
    // device); for players in the EU the consent dialog follows.
    virtual void ShowAppTrackingPopup() = 0;
};

}  // namespace paigow::shell
