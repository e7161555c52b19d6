/*
 * Runs one named server function per call. Execute reads the name and parameters from the body,
 * picks the function and wraps its result with the time taken. The functions work on the store
 * handed over in the call and differ in whom they may concern: two insist on the caller,
 * GetPlayerData also reads others, and DeactivateAbandonedAccount needs an account other than the
 * caller's.
 */
#include "cloud/core/ServerFunctions.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "cloud/core/CallError.h"
#include "cloud/core/EventLog.h"
#include "cloud/core/NumberText.h"
#include "cloud/core/PurchaseSegments.h"
#include "cloud/core/TimeText.h"
#include "cloud/core/UserDataKeys.h"

namespace paigow::cloud {

namespace {

constexpr const char* PlayerParameter = "playerID";

// The player a function is about: the one named, or the caller.
std::string NamedPlayer(const CallContext& call, const JsonBody& parameters) {
    return parameters.OptionalText(PlayerParameter).value_or(call.PlayerId());
}

// ServiceCore's own check looks at the fields of the request body itself, so a playerID inside
// FunctionParameter has to be checked here. Naming nobody passes, because NamedPlayer then falls
// back to the caller.
void RequireCaller(const CallContext& call, const JsonBody& parameters) {
    if (NamedPlayer(call, parameters) != call.PlayerId()) {
        throw CallError(ErrorCode::NotAuthorized, "the function acts for the caller only");
    }
}

// The game's own counters, read from the text of its save; 0 where the
// save has none or cannot be read.
struct SaveTotals {
    std::int64_t playedHands = 0;
    double highestBet = 0;
};

// The totals start at 0 and are replaced only by values that parse, so a player without a save, a
// save that is no JSON object and a counter that is not a string all yield 0 instead of failing
// the profile.
SaveTotals TotalsOf(StorageTransaction& store, const std::string& playerId) {
    SaveTotals totals;
    for (const UserDataEntry& entry : store.UserData(playerId)) {
        if (entry.key != UserDataKeys::SaveData) continue;
        const nlohmann::json save = JsonBody::ParseValue(entry.value);
        if (!save.is_object()) break;
        const auto text = [&](const char* key) {
            const auto found = save.find(key);
            return found != save.end() && found->is_string() ? found->get<std::string>() : "";
        };
        totals.playedHands = NumberText::Whole(text("PLAYED_HANDS")).value_or(0);
        const std::string bet = text("HIGHEST_BET_PLAYED");
        double number = 0;
        const auto [end, problem] = std::from_chars(bet.data(), bet.data() + bet.size(), number);
        // from_chars stops at the first character it cannot use, so the end check refuses a text
        // such as "12abc". It also accepts "inf" and "nan", which JSON numbers cannot express;
        // isfinite keeps those out of the reply.
        if (problem == std::errc() && end == bet.data() + bet.size() && std::isfinite(number)) {
            totals.highestBet = number;
        }
    }
    return totals;
}

}  // namespace

// Only a reference is kept, so the lifecycle object must outlive this one; ServiceCore declares
// its accounts member before functions for that.
ServerFunctions::ServerFunctions(const AccountLifecycle& lifecycle) : accounts(lifecycle) {}

nlohmann::json ServerFunctions::Execute(CallContext& call) const {
    // A steady clock keeps the elapsed time from going negative when the system clock is set back.
    const auto started = std::chrono::steady_clock::now();
    const JsonBody body(call.body);
    const std::string name = body.Text("FunctionName");
    const nlohmann::json parameterObject = body.Object("FunctionParameter");
    const JsonBody parameters(parameterObject);
    body.Flag("GeneratePlayStreamEvent", false);

    nlohmann::json result;
    if (name == "GetPurchaseSegment") {
        result = GetPurchaseSegment(call, parameters);
    } else if (name == "GetPlayerData") {
        result = GetPlayerData(call, parameters);
    } else if (name == "DeactivateAbandonedAccount") {
        result = DeactivateAbandonedAccount(call, parameters);
    } else if (name == "SetDeleteAccountFlag") {
        result = SetDeleteAccountFlag(call, parameters);
    } else {
        throw CallError(ErrorCode::FunctionNotFound, "no server function of that name");
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    return {{"FunctionName", name},
            {"FunctionResult", result},
            {"ExecutionTimeMilliseconds", elapsed.count()}};
}

nlohmann::json ServerFunctions::GetPurchaseSegment(CallContext& call,
                                                   const JsonBody& parameters) const {
    RequireCaller(call, parameters);
    PurchaseSegments::Thresholds thresholds = PurchaseSegments::Defaults;
    if (const std::optional<TitleDataEntry> set =
            call.store.FindTitleData(PurchaseSegments::TitleDataKey)) {
        std::string problem;
        // A stored text that does not parse leaves the defaults in force, and the player still
        // gets a segment.
        thresholds = PurchaseSegments::Parse(set->value, problem).value_or(thresholds);
    }
    const std::int64_t paid = call.store.RevenueCentsOf(call.PlayerId());
    return {{"segment", PurchaseSegments::SegmentOf(paid, thresholds)}};
}

nlohmann::json ServerFunctions::GetPlayerData(CallContext& call, const JsonBody& parameters) const {
    const std::string playerId = NamedPlayer(call, parameters);
    // This test comes before Require so that an unknown player gets the empty string as the
    // result.
    if (!call.store.FindAccount(playerId)) return "";
    const Account account = AccountLifecycle::Require(call.store, playerId);
    const bool own = playerId == call.PlayerId();
    std::string countryCode;
    const std::vector<Location> locations = call.store.LocationsOf(playerId);
    if (!locations.empty()) countryCode = locations.front().countryCode;
    std::string facebookId;
    for (const Identity& identity : call.store.IdentitiesOf(playerId)) {
        // The Facebook id goes to the account's own player only; anyone else asking gets an empty
        // facebookID.
        if (own && identity.kind == IdentityKind::Facebook) facebookId = identity.publicId;
    }
    const SaveTotals totals = TotalsOf(call.store, playerId);
    return {{"displayName", account.displayName},
            {"avatarURL", account.avatarUrl},
            {"firstLogin", TimeText::Iso(account.createdAt)},
            {"countryCode", countryCode},
            {"facebookID", facebookId},
            {"playerLevel", 0},
            {"totalGamesPlayed", totals.playedHands},
            {"highestBetPlayed", totals.highestBet},
            {"highestJackpotWon", 0}};
}

nlohmann::json ServerFunctions::DeactivateAbandonedAccount(CallContext& call,
                                                           const JsonBody& parameters) const {
    const std::string oldPlayerId = parameters.Text(PlayerParameter);
    const std::optional<Account> old = call.store.FindAccount(oldPlayerId);
    // Only an account an identity left for the caller's, with nothing left
    // to log in to it, is the caller's to give up.
    if (!old || old->playerId == call.PlayerId() || old->status != AccountStatus::Active ||
        !call.store.IdentitiesOf(oldPlayerId).empty() ||
        !call.store.HasEvent(oldPlayerId, "move", call.PlayerId())) {
        // One refusal covers an unknown id, the caller's own id, an account no longer active, one
        // that still has identities and one with no "move" event to the caller. The reply does not
        // tell which it was. A repeated call lands here too once the account is marked
        // deactivated.
        throw CallError(ErrorCode::NotAuthorized,
                        "no identity of the caller's moved away from that account");
    }
    // The mark, the revoked sessions and the event belong together: they share the call's
    // transaction, and the event names the caller because the account it is filed under is not
    // theirs.
    call.store.MarkDeactivated(oldPlayerId, call.now);
    call.store.RevokeSessionsOf(oldPlayerId);
    EventLog::Record(call.store, oldPlayerId, call.now, "deactivate", {{"by", call.PlayerId()}}, {},
                     call.PlayerId());
    return {{"playerID", oldPlayerId}, {"status", "deactivated"}};
}

nlohmann::json ServerFunctions::SetDeleteAccountFlag(CallContext& call,
                                                     const JsonBody& parameters) const {
    RequireCaller(call, parameters);
    // The account is looked up by the session's player id and not by the parameter, which
    // RequireCaller has only compared with it.
    accounts.Delete(call.store, AccountLifecycle::Require(call.store, call.PlayerId()), call.now,
                    "player");
    return {{"playerID", call.PlayerId()}, {"status", "deleted"}};
}

}  // namespace paigow::cloud
