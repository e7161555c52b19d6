/*
 * Takes each request from its raw path and body to a reply. Handle fixes the time and turns
 * exceptions into failure envelopes; Answer checks the size, finds the route and charges the rate
 * limiter. Calls that need a session go on to RunSession, operator commands to AnswerOperator, and
 * login calls run directly in a transaction of their own. The constructor wires the parts together
 * and fills the route table that Answer searches.
 */
#include "cloud/core/ServiceCore.h"

#include "cloud/console/OperatorApi.h"
#include "cloud/core/CallError.h"
#include "cloud/core/Envelope.h"
#include "cloud/core/JsonBody.h"
#include "cloud/core/TimeText.h"
#include "cloud/crypto/Secrets.h"

namespace paigow::cloud {

namespace {

constexpr std::string_view OperatorPrefix = "/Operator/";
constexpr std::string_view TimePath = "/Client/GetTime";

// Whatever a call is, a field naming a player names the caller; a client
// never reads or writes for someone else by naming them.
void RequireOwnPlayer(const CallContext& call) {
    // A call that names no player passes; of several fields given, each must match the session's
    // player.
    for (const char* field : {"PlayFabId", "playerID", "PlayerId"}) {
        const std::optional<std::string> named = JsonBody(call.body).OptionalText(field);
        if (named && *named != call.PlayerId()) {
            throw CallError(ErrorCode::NotAuthorized, "a call acts for the session's player only");
        }
    }
}

OutboxSender::Policy OutboxPolicy(const CloudSettings& settings) {
    OutboxSender::Policy policy;
    policy.giveUpAfter = settings.outboxGiveUpAfter;
    return policy;
}

}  // namespace

// Members are initialised in the order the header declares them, whatever the order here. The
// settings and the owned parts come first because later members read the settings and dereference
// log, storage, sandbox and identity, which therefore must not be null. Once parts.settings is
// moved from, only the member may be read. The sandbox verifies receipts for both stores in any
// case; the setting decides only whether purchases may be signed.
ServiceCore::ServiceCore(Parts parts)
    : settings(std::move(parts.settings)),
      log(std::move(parts.log)),
      storage(std::move(parts.storage)),
      sandbox(std::move(parts.sandbox)),
      operatorKey(std::move(parts.operatorKey)),
      identity(std::move(parts.identity)),
      facebook(settings.facebook.issuer, settings.facebook.audience, std::move(parts.facebookKeys)),
      apple(settings.apple.issuer, settings.apple.audience, std::move(parts.appleKeys)),
      sessions(settings.sessionLifetime),
      accounts(settings.deletionGracePeriod),
      limiter(settings.requestsPerMinute),
      countries(settings.geoipDirectory),
      logins(sessions, accounts, facebook, apple, countries, settings.defaultCountryCode),
      links(facebook, apple),
      userData(settings.maxValueBytes),
      purchases(*sandbox, *sandbox, settings.sandboxPurchases ? sandbox.get() : nullptr),
      functions(accounts),
      console(*storage, settings, accounts, *log),
      appleRevoker(identity->ServiceRevoker(IdentityKind::Apple, *storage)),
      outbox(*storage, appleRevoker.get(), *log, OutboxPolicy(settings)) {
    AddRoutes();
}

// The access given here decides the path a call takes: Session leads through RunSession, with its
// ticket and own-player checks, while Anyone reaches the handler without a session. Handlers
// capture this, so they are valid only as long as the service object. A path added twice would
// keep its first handler, since emplace does not overwrite.
void ServiceCore::AddRoutes() {
    const auto add = [this](const char* call, Access access, auto handler) {
        routes.emplace(std::string("/Client/") + call, Route{access, handler});
    };
    add("LoginWithAndroidDeviceID", Access::Anyone,
        [this](CallContext& call) { return logins.WithAndroidDeviceId(call); });
    add("LoginWithFacebook", Access::Anyone,
        [this](CallContext& call) { return logins.WithFacebook(call); });
    add("LoginWithApple", Access::Anyone,
        [this](CallContext& call) { return logins.WithApple(call); });
    add("LinkFacebookAccount", Access::Session,
        [this](CallContext& call) { return links.LinkFacebook(call); });
    add("LinkApple", Access::Session, [this](CallContext& call) { return links.LinkApple(call); });
    add("LinkAndroidDeviceID", Access::Session,
        [this](CallContext& call) { return links.LinkAndroidDeviceId(call); });
    add("LinkIOSDeviceID", Access::Session,
        [this](CallContext& call) { return links.LinkIosDeviceId(call); });
    add("UnlinkFacebookAccount", Access::Session,
        [this](CallContext& call) { return links.UnlinkFacebook(call); });
    add("UnlinkApple", Access::Session,
        [this](CallContext& call) { return links.UnlinkApple(call); });
    add("UnlinkAndroidDeviceID", Access::Session,
        [this](CallContext& call) { return links.UnlinkAndroidDeviceId(call); });
    add("UnlinkIOSDeviceID", Access::Session,
        [this](CallContext& call) { return links.UnlinkIosDeviceId(call); });
    add("GetUserData", Access::Session, [this](CallContext& call) { return userData.Get(call); });
    add("UpdateUserData", Access::Session,
        [this](CallContext& call) { return userData.Update(call); });
    add("GetTitleData", Access::Session, [this](CallContext& call) { return titleData.Get(call); });
    add("GetAccountInfo", Access::Session,
        [this](CallContext& call) { return accountCalls.GetAccountInfo(call); });
    add("UpdateUserTitleDisplayName", Access::Session,
        [this](CallContext& call) { return accountCalls.UpdateDisplayName(call); });
    add("ValidateGooglePlayPurchase", Access::Session,
        [this](CallContext& call) { return purchases.ValidateGooglePlay(call); });
    add("ValidateAmazonIAPReceipt", Access::Session,
        [this](CallContext& call) { return purchases.ValidateAmazon(call); });
    add("SignSandboxPurchase", Access::Session,
        [this](CallContext& call) { return purchases.SignSandboxPurchase(call); });
    // Added without the helper, which would put "/Client/" before the path.
    routes.emplace(
        "/CloudScript/ExecuteFunction",
        Route{Access::Session, [this](CallContext& call) { return functions.Execute(call); }});
}

CloudResponse ServiceCore::Handle(const CloudRequest& request) {
    // The clock is read once per request, so the limiter, the session and the handler all work
    // with the same millisecond.
    const Instant now = std::chrono::floor<std::chrono::milliseconds>(settings.now());
    try {
        return Answer(request, now);
    } catch (const CallError& refused) {
        // A refusal is meant for the client and goes out as it is. Other exceptions are logged
        // with their text, and the client gets only a fixed message.
        return Envelope::Failure(refused);
    } catch (const std::exception& failure) {
        // The path is one of ours: an unknown one never gets this far.
        log->Error(request.path + " failed: " + failure.what());
        return Envelope::Failure(
            CallError(ErrorCode::InternalError, "the service failed; nothing was changed"));
    }
}

OperatorConsole& ServiceCore::Operator() {
    return console;
}

std::vector<std::unique_ptr<SidePage>> ServiceCore::IdentityPages() {
    return identity->Pages(*storage, facebook, apple, settings.now);
}

int ServiceCore::SendDueMessages() {
    return outbox.SendDue(std::chrono::floor<std::chrono::milliseconds>(settings.now())).sent;
}

// The limiter returns nothing when the client may go on; otherwise the seconds to wait travel with
// the error. With one request a minute, a second one sent at once is told to wait 60 seconds.
void ServiceCore::Admit(const std::string& client, Instant now) {
    if (const std::optional<int> wait = limiter.Admit(client, now)) {
        throw CallError(ErrorCode::APIClientRequestRateLimitExceeded, "too many requests", *wait);
    }
}

CloudResponse ServiceCore::Answer(const CloudRequest& request, Instant now) {
    if (request.body.size() > settings.maxBodyBytes) {
        throw CallError(ErrorCode::DataTooLarge, "the request body is too large");
    }
    const auto found = routes.find(request.path);
    // Session calls branch off before the peer is charged, because RunSession chooses which client
    // pays.
    if (found != routes.end() && found->second.access == Access::Session) {
        return Envelope::Success(RunSession(found->second, request, now));
    }
    // Before login a client is its peer.
    Admit("peer " + request.peer, now);
    if (request.path.starts_with(OperatorPrefix)) {
        return AnswerOperator(request,
                              std::string_view(request.path).substr(OperatorPrefix.size()));
    }
    // Answered without a session or a storage transaction; the parsed body is not used.
    if (request.path == TimePath) {
        JsonBody::Parse(request.body);
        return Envelope::Success({{"Time", TimeText::Iso(now)}});
    }
    // The peer has been charged by now, so calls to unknown paths use up its allowance too.
    if (found == routes.end()) throw CallError(ErrorCode::NotFound, "no call of that name");
    const nlohmann::json body = JsonBody::Parse(request.body);
    nlohmann::json data;
    storage->Transact([&](StorageTransaction& store) {
        CallContext call{store, body, now, request.peer, std::nullopt};
        data = found->second.run(call);
    });
    // The envelope is built after Transact has returned, so success is not reported from inside an
    // open transaction.
    return Envelope::Success(data);
}

nlohmann::json ServiceCore::RunSession(const Route& route, const CloudRequest& request,
                                       Instant now) {
    // A session is one client wherever it calls from. A ticket that turns
    // out to be no live session is charged to its peer as well, so made-up
    // tickets buy no allowance of their own.
    const bool ticketShaped =
        !request.authorization.empty() && request.authorization.size() <= Sessions::LongestTicket;
    // The digest stands in for the ticket, so the limiter's table does not hold the ticket itself.
    // The prefixes keep a ticket and a peer from sharing a bucket.
    Admit(ticketShaped ? "ticket " + Sessions::TicketDigest(request.authorization)
                       : "peer " + request.peer,
          now);
    nlohmann::json data;
    storage->Transact([&](StorageTransaction& store) {
        std::optional<Session> session;
        try {
            session = sessions.Resume(store, request.authorization, now);
        } catch (const CallError&) {
            // Without a well-shaped ticket the peer has already paid above, and charging it here
            // would count the call twice. If the peer is over its rate, the rate refusal replaces
            // the session's error.
            if (ticketShaped) Admit("peer " + request.peer, now);
            throw;
        }
        // Read only once the caller is known: a stranger's body is not parsed.
        const nlohmann::json body = JsonBody::Parse(request.body);
        CallContext call{store, body, now, request.peer, std::move(session)};
        // This has to come after the session is in the call, which supplies the player to compare
        // with, and before the handler touches any data.
        RequireOwnPlayer(call);
        data = route.run(call);
    });
    return data;
}

CloudResponse ServiceCore::AnswerOperator(const CloudRequest& request, std::string_view command) {
    // An empty configured key closes the API before any comparison, so an empty key in the request
    // cannot match it.
    if (operatorKey.empty()) {
        throw CallError(ErrorCode::NotAuthorized, "the operator API is closed");
    }
    if (request.operatorKey.empty() || !Secrets::Equal(operatorKey, request.operatorKey)) {
        throw CallError(ErrorCode::NotAuthorized, "the operator key is missing or wrong");
    }
    // The body is parsed only after the key has matched. The command is a view into request.path
    // and is valid only while the request lives.
    return OperatorApi::Run(console, command, JsonBody::Parse(request.body));
}

}  // namespace paigow::cloud
