#pragma once

#include <nlohmann/json.hpp>

#include "cloud/core/CallContext.h"
#include "cloud/core/ErrorCode.h"
#include "cloud/core/IdentityClaim.h"
#include "cloud/identity/IdentityTokenVerifier.h"

namespace paigow::cloud {

// Linking identities to the session's account and unlinking them. A link
// never moves an identity from another account; the game moves a device by
// unlinking it there and linking it here, which the event log remembers as
// a move.
class LinkCalls {
public:
    LinkCalls(const IdentityTokenVerifier& facebook, const IdentityTokenVerifier& apple);

    nlohmann::json LinkFacebook(CallContext& call) const;
    nlohmann::json LinkApple(CallContext& call) const;
    nlohmann::json LinkAndroidDeviceId(CallContext& call) const;
    nlohmann::json LinkIosDeviceId(CallContext& call) const;
    nlohmann::json UnlinkFacebook(CallContext& call) const;
    nlohmann::json UnlinkApple(CallContext& call) const;
    nlohmann::json UnlinkAndroidDeviceId(CallContext& call) const;
    nlohmann::json UnlinkIosDeviceId(CallContext& call) const;

private:
    nlohmann::json LinkToken(CallContext& call, IdentityKind kind,
                             const IdentityTokenVerifier& verifier, const char* field,
                             ErrorCode claimedElsewhere) const;
    nlohmann::json Link(CallContext& call, const IdentityClaim& claim,
                        ErrorCode claimedElsewhere) const;
    nlohmann::json UnlinkDevice(CallContext& call, IdentityKind kind, const char* field) const;
    nlohmann::json UnlinkProvider(CallContext& call, IdentityKind kind) const;
    nlohmann::json Unlink(CallContext& call, const Identity& identity) const;

    const IdentityTokenVerifier& facebook;
    const IdentityTokenVerifier& apple;
};

}  // namespace paigow::cloud
