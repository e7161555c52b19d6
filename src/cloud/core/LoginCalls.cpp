/*
 * Logs a player in by device identifier or provider token and answers with a session ticket. Each
 * entry point reads the options, builds an IdentityClaim and passes both to one shared routine.
 * That routine cleans up storage, finds or creates the account, records the login, starts the
 * session and builds the reply. All storage work goes through the call's own transaction,
 * call.store.
 */
#include "cloud/core/LoginCalls.h"

#include "cloud/core/AccountView.h"
#include "cloud/core/CallError.h"
#include "cloud/core/EventLog.h"
#include "cloud/core/JsonBody.h"
#include "cloud/core/TimeText.h"

namespace paigow::cloud {

LoginCalls::LoginCalls(const Sessions& liveSessions, const AccountLifecycle& lifecycle,
                       const IdentityTokenVerifier& facebookTokens,
                       const IdentityTokenVerifier& appleTokens, const CountryLookup& countryData,
                       std::string defaultCountryCode)
    : sessions(liveSessions),
      accounts(lifecycle),
      facebook(facebookTokens),
      apple(appleTokens),
      countries(countryData),
      defaultCountry(std::move(defaultCountryCode)) {}

nlohmann::json LoginCalls::WithAndroidDeviceId(CallContext& call) const {
    const JsonBody body(call.body);
    const Options options = OptionsOf(call.body);
    body.OptionalText("AndroidDevice");  // the model: checked for its kind, not kept
    return LogIn(call, options,
                 IdentityClaim::Device(IdentityKind::AndroidDevice, body.Text("AndroidDeviceId")));
}

nlohmann::json LoginCalls::WithFacebook(CallContext& call) const {
    // Options are read before the claim is built, because building it marks the token used: a
    // malformed flag is refused while the token is still untouched.
    const Options options = OptionsOf(call.body);
    const std::string token = JsonBody(call.body).OptionalText("AccessToken").value_or("");
    return LogIn(
        call, options,
        IdentityClaim::Token(IdentityKind::Facebook, facebook, token, call.store, call.now));
}

nlohmann::json LoginCalls::WithApple(CallContext& call) const {
    const Options options = OptionsOf(call.body);
    const std::string token = JsonBody(call.body).OptionalText("IdentityToken").value_or("");
    return LogIn(call, options,
                 IdentityClaim::Token(IdentityKind::Apple, apple, token, call.store, call.now));
}

LoginCalls::Options LoginCalls::OptionsOf(const nlohmann::json& body) {
    const JsonBody request(body);
    // The nested objects are kept in named locals because JsonBody holds only a reference; a
    // temporary would be gone before its fields are read. A missing object is read as an empty
    // one, so its flags fall back to false.
    const nlohmann::json infoRequest = request.Object("InfoRequestParameters");
    const JsonBody info(infoRequest);
    const nlohmann::json constraintsRequest = info.Object("ProfileConstraints");
    const JsonBody constraints(constraintsRequest);
    Options options;
    options.createAccount = request.Flag("CreateAccount", false);
    options.infoRequested = request.Has("InfoRequestParameters");
    options.accountInfo = info.Flag("GetUserAccountInfo", false);
    options.profile = info.Flag("GetPlayerProfile", false);
    options.showCreated = constraints.Flag("ShowCreated", false);
    options.showLocations = constraints.Flag("ShowLocations", false);
    return options;
}

nlohmann::json LoginCalls::LogIn(CallContext& call, const Options& options,
                                 const IdentityClaim& claim) const {
    // Both cleanups run before the lookup, so the identity is searched for in storage as they
    // leave it.
    call.store.EraseDeletedAccountsDue(call.now);
    call.store.DeleteSessionsExpiredBefore(call.now);

    Account account;
    bool newlyCreated = false;
    if (const std::optional<Identity> identity =
            call.store.FindIdentity(claim.kind, claim.subjectHash)) {
        account = AccountLifecycle::Require(call.store, identity->playerId);
    } else if (!options.createAccount) {
        // Thrown before any account, session or event is written. CreateAccount is false unless
        // given, so a client must ask for a new account.
        throw CallError(ErrorCode::AccountNotFound, "no account has this identity");
    } else {
        account = accounts.Create(call.store, call.now);
        // The identity record needs the new account's id, so the account is created first.
        call.store.InsertIdentity(
            Identity{claim.kind, claim.subjectHash, claim.publicId, account.playerId, call.now});
        newlyCreated = true;
    }
    // The account was read before RecordLogin, which is given only the id, so this is still the
    // time of the login before this one.
    const std::optional<Instant> previousLogin = account.lastLoginAt;
    call.store.RecordLogin(account.playerId, call.now);
    call.store.RecordLocation(account.playerId, CountryOf(call.peer), call.now);
    // The session is given the identity it began with; UnlinkDevice falls back on a session's
    // login identity when the client names no device.
    const std::string ticket =
        sessions.Start(call.store, account.playerId, claim.kind, claim.subjectHash, call.now);
    EventLog::Record(call.store, account.playerId, call.now, "login",
                     {{"identity", KindName(claim.kind)}, {"newlyCreated", newlyCreated}},
                     claim.Subject());

    nlohmann::json answer = {
        {"PlayFabId", account.playerId},
        {"SessionTicket", ticket},
        {"EntityToken", {{"Entity", {{"Id", account.entityId}, {"Type", "title_player_account"}}}}},
        {"NewlyCreated", newlyCreated},
    };
    if (previousLogin) answer["LastLoginTime"] = TimeText::Iso(*previousLogin);
    // An empty InfoRequestParameters object still brings an empty InfoResultPayload; a missing or
    // null one leaves the key out.
    if (options.infoRequested) {
        nlohmann::json payload = nlohmann::json::object();
        if (options.accountInfo) {
            payload["AccountInfo"] = AccountView::AccountInfo(call.store, account);
        }
        if (options.profile) {
            payload["PlayerProfile"] = AccountView::PlayerProfile(
                call.store, account, options.showCreated, options.showLocations);
        }
        answer["InfoResultPayload"] = payload;
    }
    return answer;
}

std::string LoginCalls::CountryOf(std::string_view peer) const {
    // Private, loopback and in-process callers, and addresses the data does
    // not place, count where the operator's players are.
    if (CountryLookup::IsLocal(peer)) return defaultCountry;
    const auto country = countries.Find(peer);
    // A caller who cannot be placed gets the default, so LogIn records a location either way.
    return country ? country->code : defaultCountry;
}

}  // namespace paigow::cloud
