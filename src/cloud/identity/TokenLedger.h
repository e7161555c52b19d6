#pragma once

#include "cloud/Instant.h"
#include "cloud/identity/IdentityTokenVerifier.h"
#include "cloud/storage/Records.h"
#include "cloud/storage/StorageTransaction.h"

namespace paigow::cloud {

// The identity tokens the service has already seen, kept in its storage so
// that every process on the same database agrees: a token logs in or links
// once, and a revoked token never again.
class TokenLedger {
public:
    // A valid verdict stays valid, and the token is marked used, only when
    // the token was neither used nor revoked before: a replay is Invalid, a
    // revoked token Revoked, and so is a token issued before the player's
    // grant was withdrawn at the provider. Other verdicts pass unchanged.
    static IdentityTokenVerifier::Outcome Redeem(StorageTransaction& store, IdentityKind provider,
                                                 const IdentityTokenVerifier::Verdict& verdict,
                                                 Instant now);
    // Refuses the token from now on, until it expires; again is no change.
    static void Revoke(StorageTransaction& store, IdentityKind provider,
                       const IdentityTokenVerifier::Verdict& verdict);
};

}  // namespace paigow::cloud
