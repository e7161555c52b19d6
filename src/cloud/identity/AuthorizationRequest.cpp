/*
 * Copies a sign-in request's six fields out of a parsed query or form and judges them against one
 * provider. CheckFor tests them in a fixed order, because its first failure decides where the
 * refusal may be shown.
 */
#include "cloud/identity/AuthorizationRequest.h"

#include "cloud/identity/LoopbackRedirect.h"
#include "cloud/identity/Pkce.h"

namespace paigow::cloud {

AuthorizationRequest AuthorizationRequest::From(const FormFields& fields) {
    return AuthorizationRequest{fields.Get("response_type"),  fields.Get("client_id"),
                                fields.Get("redirect_uri"),   fields.Get("state"),
                                fields.Get("code_challenge"), fields.Get("code_challenge_method")};
}

AuthorizationRequest::Check AuthorizationRequest::CheckFor(const IdentityProvider& provider) const {
    // Must come first: the later refusals are the client's to hear at redirectUri, so that address
    // has to pass before anything goes to it.
    if (clientId != provider.ClientId() || !LoopbackRedirect::IsAllowed(redirectUri)) {
        return Check::UntrustedClient;
    }
    if (responseType != "code") return Check::UnsupportedResponseType;
    // Only S256: with "plain" the code's catcher would also have the secret.
    if (codeChallengeMethod != "S256" || !Pkce::IsChallenge(codeChallenge) ||
        state.size() > LongestState) {
        return Check::InvalidRequest;
    }
    return Check::Ok;
}

}  // namespace paigow::cloud
