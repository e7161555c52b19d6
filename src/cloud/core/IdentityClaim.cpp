/*
 * Turns a device identifier or an identity token into a claim that holds a digest of the
 * identifier. A device identifier is checked only for its length, while a token goes through the
 * verifier and then TokenLedger before its subject is used. A refusal leaves as a CallError.
 */
#include "cloud/core/IdentityClaim.h"

#include "cloud/core/CallError.h"
#include "cloud/crypto/Secrets.h"
#include "cloud/identity/TokenLedger.h"

namespace paigow::cloud {

namespace {

// Android ids are 16 hex digits and iOS ones 36-character UUIDs.
constexpr std::size_t LongestDeviceId = 128;

// The kind's name goes into the label, to keep equal identifiers of different kinds apart.
std::string Digest(IdentityKind kind, std::string_view identifier) {
    return Secrets::Digest("identity " + std::string(KindName(kind)), identifier);
}

}  // namespace

IdentityClaim IdentityClaim::Device(IdentityKind kind, std::string_view deviceId) {
    if (deviceId.empty() || deviceId.size() > LongestDeviceId) {
        throw CallError(ErrorCode::InvalidParams, "the device identifier must be 1 to 128 bytes");
    }
    // A device claim leaves the last field empty, so the raw device identifier isn't carried on.
    return IdentityClaim{kind, Digest(kind, deviceId), ""};
}

IdentityClaim IdentityClaim::Token(IdentityKind kind, const IdentityTokenVerifier& verifier,
                                   std::string_view token, StorageTransaction& store, Instant now) {
    using Outcome = IdentityTokenVerifier::Outcome;
    const IdentityTokenVerifier::Verdict verdict = verifier.Verify(token, now);
    // The switch goes by the ledger's answer, not by the verdict alone. Each outcome but Valid
    // throws, so the subject is used only after acceptance.
    switch (TokenLedger::Redeem(store, kind, verdict, now)) {
        case Outcome::Valid:
            break;
        case Outcome::Missing:
            throw CallError(ErrorCode::AuthTokenDoesNotExist, "no identity token was given");
        case Outcome::Expired:
            throw CallError(ErrorCode::AuthTokenExpired, "the identity token has expired");
        case Outcome::Revoked:
            throw CallError(ErrorCode::NotAuthorized, "the identity token has been revoked");
        case Outcome::Invalid:
            throw CallError(ErrorCode::InvalidAuthToken, "the identity token is not valid");
    }
    return IdentityClaim{kind, Digest(kind, verdict.subject), verdict.subject};
}

std::string IdentityClaim::Subject() const {
    return std::string(KindName(kind)) + ":" + subjectHash;
}

}  // namespace paigow::cloud
