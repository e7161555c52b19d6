/*
 * Ties identities to the account of the calling session and removes them again. A link call turns
 * its body into an IdentityClaim, and one shared routine checks who owns it, stores it and logs
 * it. An unlink call first finds a stored identity of the session's own account, then deletes and
 * logs it. The two sides meet in the event log: a link looks up the latest unlink of the same
 * identity to see whether it came from another account.
 */
#include "cloud/core/LinkCalls.h"

#include <algorithm>

#include "cloud/core/CallError.h"
#include "cloud/core/EventLog.h"
#include "cloud/core/JsonBody.h"

namespace paigow::cloud {

namespace {

nlohmann::json Done() {
    return nlohmann::json::object();
}

// Link allows an account one identity of each provider kind, but sets no such limit on devices.
bool IsProvider(IdentityKind kind) {
    return kind == IdentityKind::Facebook || kind == IdentityKind::Apple;
}

}  // namespace

LinkCalls::LinkCalls(const IdentityTokenVerifier& facebookTokens,
                     const IdentityTokenVerifier& appleTokens)
    : facebook(facebookTokens), apple(appleTokens) {}

nlohmann::json LinkCalls::LinkFacebook(CallContext& call) const {
    return LinkToken(call, IdentityKind::Facebook, facebook, "AccessToken",
                     ErrorCode::LinkedAccountAlreadyClaimed);
}

nlohmann::json LinkCalls::LinkApple(CallContext& call) const {
    return LinkToken(call, IdentityKind::Apple, apple, "IdentityToken",
                     ErrorCode::LinkedIdentifierAlreadyClaimed);
}

nlohmann::json LinkCalls::LinkToken(CallContext& call, IdentityKind kind,
                                    const IdentityTokenVerifier& verifier, const char* field,
                                    ErrorCode claimedElsewhere) const {
    const JsonBody body(call.body);
    body.Flag("ForceLink", false);  // read for its kind, never honoured
    // A missing token is passed on as empty text, so the verdict comes from IdentityClaim::Token;
    // a token field that is not text is still InvalidParams.
    const std::string token = body.OptionalText(field).value_or("");
    // The claim is built first, so the token is checked and marked used before Link looks at who
    // owns the identity.
    return Link(call, IdentityClaim::Token(kind, verifier, token, call.store, call.now),
                claimedElsewhere);
}

nlohmann::json LinkCalls::LinkAndroidDeviceId(CallContext& call) const {
    const JsonBody body(call.body);
    // The value is dropped; the read only refuses a field that is not text.
    body.OptionalText("AndroidDevice");
    body.Flag("ForceLink", false);
    return Link(call,
                IdentityClaim::Device(IdentityKind::AndroidDevice, body.Text("AndroidDeviceId")),
                ErrorCode::LinkedAccountAlreadyClaimed);
}

nlohmann::json LinkCalls::LinkIosDeviceId(CallContext& call) const {
    const JsonBody body(call.body);
    body.OptionalText("DeviceModel");
    body.Flag("ForceLink", false);
    return Link(call, IdentityClaim::Device(IdentityKind::IosDevice, body.Text("DeviceId")),
                ErrorCode::LinkedAccountAlreadyClaimed);
}

nlohmann::json LinkCalls::UnlinkFacebook(CallContext& call) const {
    return UnlinkProvider(call, IdentityKind::Facebook);
}

nlohmann::json LinkCalls::UnlinkApple(CallContext& call) const {
    return UnlinkProvider(call, IdentityKind::Apple);
}

nlohmann::json LinkCalls::UnlinkAndroidDeviceId(CallContext& call) const {
    return UnlinkDevice(call, IdentityKind::AndroidDevice, "AndroidDeviceId");
}

nlohmann::json LinkCalls::UnlinkIosDeviceId(CallContext& call) const {
    return UnlinkDevice(call, IdentityKind::IosDevice, "DeviceId");
}

nlohmann::json LinkCalls::Link(CallContext& call, const IdentityClaim& claim,
                               ErrorCode claimedElsewhere) const {
    const std::string& playerId = call.PlayerId();
    if (const std::optional<Identity> owner =
            call.store.FindIdentity(claim.kind, claim.subjectHash)) {
        // Linking the same identity again succeeds without a second record or event. This must
        // come before the provider check below, which would find that very identity and answer
        // AccountAlreadyLinked.
        if (owner->playerId == playerId) return Done();
        throw CallError(claimedElsewhere, "the identity belongs to another account");
    }
    if (IsProvider(claim.kind)) {
        const std::vector<Identity> linked = call.store.IdentitiesOf(playerId);
        if (std::any_of(linked.begin(), linked.end(),
                        [&](const Identity& identity) { return identity.kind == claim.kind; })) {
            throw CallError(ErrorCode::AccountAlreadyLinked,
                            "the account is linked to another identity of this kind");
        }
    }
    call.store.InsertIdentity(
        Identity{claim.kind, claim.subjectHash, claim.publicId, playerId, call.now});
    EventLog::Record(call.store, playerId, call.now, "link", {{"identity", KindName(claim.kind)}},
                     claim.Subject());
    // The identity left another account for this one: that account may now
    // be given up by this one (DeactivateAbandonedAccount).
    const std::optional<Event> left = call.store.LatestEventAbout(claim.Subject(), "unlink");
    // Only the latest unlink counts. If A unlinks a device and B links it, a "move" to B is
    // recorded under A. If B then unlinks and links it again, the latest unlink is B's own and no
    // move is recorded.
    if (left && left->playerId != playerId) {
        EventLog::Record(call.store, left->playerId, call.now, "move",
                         {{"identity", KindName(claim.kind)}, {"to", playerId}}, claim.Subject(),
                         playerId);
    }
    return Done();
}

nlohmann::json LinkCalls::UnlinkDevice(CallContext& call, IdentityKind kind,
                                       const char* field) const {
    const JsonBody body(call.body);
    std::string subjectHash;
    // A named device wins over the session's. When none is named and the session logged in with
    // another kind, say Facebook, the hash stays empty, storage is not asked and the answer is
    // AccountNotLinked.
    if (const std::optional<std::string> deviceId = body.OptionalText(field)) {
        subjectHash = IdentityClaim::Device(kind, *deviceId).subjectHash;
    } else if (call.session->loginKind == kind) {
        // No device named: the one this session logged in with.
        subjectHash = call.session->loginSubjectHash;
    }
    const std::optional<Identity> identity =
        subjectHash.empty() ? std::nullopt : call.store.FindIdentity(kind, subjectHash);
    // Unlink deletes by kind and digest without looking at the owner, so ownership must be settled
    // here. An unknown device and one of another account get the same answer.
    if (!identity || identity->playerId != call.PlayerId()) {
        throw CallError(ErrorCode::AccountNotLinked, "no such device is linked to the account");
    }
    return Unlink(call, *identity);
}

nlohmann::json LinkCalls::UnlinkProvider(CallContext& call, IdentityKind kind) const {
    for (const Identity& identity : call.store.IdentitiesOf(call.PlayerId())) {
        // The first match is enough, as Link refuses a second identity of a provider kind.
        if (identity.kind == kind) return Unlink(call, identity);
    }
    throw CallError(ErrorCode::AccountNotLinked, "no identity of this kind is linked");
}

nlohmann::json LinkCalls::Unlink(CallContext& call, const Identity& identity) const {
    call.store.DeleteIdentity(identity.kind, identity.subjectHash);
    // The claim is rebuilt from the stored identity so that Subject() gives the same text Link
    // uses to search for this "unlink" event. Without the event, a later link elsewhere would
    // record no move.
    const IdentityClaim claim{identity.kind, identity.subjectHash, identity.publicId};
    EventLog::Record(call.store, identity.playerId, call.now, "unlink",
                     {{"identity", KindName(identity.kind)}}, claim.Subject());
    return Done();
}

}  // namespace paigow::cloud
