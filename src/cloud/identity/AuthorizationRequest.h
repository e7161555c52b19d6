#pragma once

#include <string>

#include "cloud/identity/FormFields.h"
#include "cloud/identity/IdentityProvider.h"

namespace paigow::cloud {

// What an app asks for when it sends a player to sign in: the fields of the
// sign-in page's address, carried again in its form.
struct AuthorizationRequest {
    static constexpr std::size_t LongestState = 512;

    enum class Check {
        Ok,
        // The client or its redirect address is not one to send a code to:
        // the page says so itself and redirects nowhere.
        UntrustedClient,
        // The rest is the client's to hear, at its redirect address.
        UnsupportedResponseType,
        InvalidRequest,
    };

    std::string responseType;
    std::string clientId;
    std::string redirectUri;
    std::string state;
    std::string codeChallenge;
    std::string codeChallengeMethod;

    static AuthorizationRequest From(const FormFields& fields);
    Check CheckFor(const IdentityProvider& provider) const;
};

}  // namespace paigow::cloud
