#pragma once

#include <string>

#include "cloud/identity/IdentityTokenVerifier.h"

namespace paigow::cloud {

// A provider's token as a compact signed text until the real providers come:
// base64url(payload JSON) "." base64url(Ed25519 signature of the payload
// JSON's bytes). The payload names the issuer "iss", the audience "aud" (our
// app), the player "sub" and the expiry "exp" in seconds since 1970 UTC.
class SignedTokenVerifier : public IdentityTokenVerifier {
public:
    // An empty public key trusts no token at all.
    SignedTokenVerifier(std::string issuer, std::string audience, std::string publicKey);

    Verdict Verify(std::string_view token, Instant now) const override;

private:
    std::string expectedIssuer;
    std::string expectedAudience;
    std::string key;
};

}  // namespace paigow::cloud
