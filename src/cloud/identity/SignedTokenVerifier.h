#pragma once

#include <string>
#include <vector>

#include "cloud/identity/IdentityTokenVerifier.h"

namespace paigow::cloud {

// A provider's token as a compact signed text until the real providers come:
// base64url(payload JSON) "." base64url(Ed25519 signature of the payload
// JSON's bytes). The payload names the issuer "iss", the audience "aud" (our
// app), the player "sub", the expiry "exp" in seconds since 1970 UTC and the
// token's own id "jti", by which a replayed token is known.
class SignedTokenVerifier : public IdentityTokenVerifier {
public:
    // A token signed with any of the public keys (raw bytes) is trusted: the
    // one the operator configured, and the key of a provider this service
    // hosts. No key at all trusts no token.
    SignedTokenVerifier(std::string issuer, std::string audience,
                        std::vector<std::string> publicKeys);

    Verdict Verify(std::string_view token, Instant now) const override;

private:
    bool SignedByTrustedKey(std::string_view payload, std::string_view signature) const;

    std::string expectedIssuer;
    std::string expectedAudience;
    std::vector<std::string> keys;
};

}  // namespace paigow::cloud
