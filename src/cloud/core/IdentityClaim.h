#pragma once

#include <string>
#include <string_view>

#include "cloud/Instant.h"
#include "cloud/identity/IdentityTokenVerifier.h"
#include "cloud/storage/Records.h"
#include "cloud/storage/StorageTransaction.h"

namespace paigow::cloud {

// An identity a client shows to log in or link: what kind it is, the digest
// it is kept under and, for a provider, the provider's id of the player.
struct IdentityClaim {
    IdentityKind kind;
    std::string subjectHash;
    std::string publicId;

    // A device identifier; InvalidParams when it cannot be one.
    static IdentityClaim Device(IdentityKind kind, std::string_view deviceId);
    // A provider's token, checked and then marked used in the call's
    // transaction; throws the provider's verdict as the call's error
    // (AuthTokenDoesNotExist, InvalidAuthToken for a replay as well, ...).
    static IdentityClaim Token(IdentityKind kind, const IdentityTokenVerifier& verifier,
                               std::string_view token, StorageTransaction& store, Instant now);
    // "<kind>:<digest>", how the event log names the identity.
    std::string Subject() const;
};

}  // namespace paigow::cloud
