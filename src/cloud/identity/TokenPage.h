#pragma once

#include "cloud/CloudSettings.h"
#include "cloud/http/SidePage.h"
#include "cloud/identity/IdentityProvider.h"
#include "cloud/identity/SignInCodes.h"

namespace paigow::cloud {

// A hosted provider's code exchange: POST, a form with grant_type
// "authorization_code", code, code_verifier, redirect_uri and client_id;
// answers {"id_token", "access_token" (the same token, by the name each
// provider's apps read), "token_type", "expires_in"}, or an OAuth error.
class TokenPage : public SidePage {
public:
    TokenPage(const IdentityProvider& provider, Storage& storage, CloudSettings::Clock clock);

    bool Owns(std::string_view path) const override;
    Answer Handle(const Request& request) override;

private:
    const IdentityProvider& provider;
    SignInCodes codes;
    CloudSettings::Clock now;
};

}  // namespace paigow::cloud
