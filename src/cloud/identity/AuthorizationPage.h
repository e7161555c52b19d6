#pragma once

#include "cloud/CloudSettings.h"
#include "cloud/http/SidePage.h"
#include "cloud/identity/IdentityProvider.h"
#include "cloud/identity/ProviderPlayers.h"
#include "cloud/identity/SignInCodes.h"

namespace paigow::cloud {

// A hosted provider's sign-in page. GET shows the form for the app's
// request (the address's query); POST takes the form back, signs the player
// in or registers them, and sends the browser to the app's loopback address
// with a code and the app's state.
class AuthorizationPage : public SidePage {
public:
    AuthorizationPage(const IdentityProvider& provider, Storage& storage,
                      CloudSettings::Clock clock);

    bool Owns(std::string_view path) const override;
    Answer Handle(const Request& request) override;

private:
    Answer SignIn(const AuthorizationRequest& app, const FormFields& form);
    Answer Redirect(const AuthorizationRequest& app,
                    std::vector<std::pair<std::string, std::string>> parameters) const;

    const IdentityProvider& provider;
    ProviderPlayers players;
    SignInCodes codes;
    CloudSettings::Clock now;
};

}  // namespace paigow::cloud
