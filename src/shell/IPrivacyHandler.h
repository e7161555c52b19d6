#pragma once

namespace paigow::shell {

// The player's stored privacy-consent choice, as the privacy flow keeps it.
// Others that only need to read the choice reach it through the context as
// context.Find<shell::IPrivacyHandler>().
class IPrivacyHandler {
public:
    enum class UserConsentStates {
        NotAsked = 0,
        NotNeeded = 1,
        ConsentGivenNo = 2,
        ConsentGivenYes = 3,
        UnknownCountry = 4,
    };

    virtual ~IPrivacyHandler() = default;
    virtual UserConsentStates GetSavedUserConsentState() = 0;
};

}  // namespace paigow::shell
