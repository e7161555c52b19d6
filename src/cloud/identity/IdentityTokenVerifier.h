#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cloud/Instant.h"

namespace paigow::cloud {

// Checks a token an identity provider (Facebook, Apple) gave the player and
// answers whom it names. The real providers' checks replace the signed-token
// one behind this interface.
class IdentityTokenVerifier {
public:
    enum class Outcome { Valid, Missing, Invalid, Expired, Revoked };

    struct Verdict {
        Outcome outcome = Outcome::Invalid;
        // The provider's id of the player; set only when Valid.
        std::string subject;
        // The token's own id and its expiry, set only when Valid: a token is
        // used once, and remembered as used until it expires.
        std::string tokenId;
        Instant expiresAt{};
        // When the provider issued it, when the token says: a grant the
        // player withdrew refuses every token issued before.
        std::optional<Instant> issuedAt;
    };

    virtual ~IdentityTokenVerifier() = default;
    virtual Verdict Verify(std::string_view token, Instant now) const = 0;
};

}  // namespace paigow::cloud
