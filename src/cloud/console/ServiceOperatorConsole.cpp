/*
 * Carries out the operator's commands on the service's storage. Each public method passes a lambda
 * to Run, which executes it in one transaction and returns its text as the answer. A check that
 * fails calls Refuse, whose exception leaves the transaction and becomes a Result that is not ok.
 * Gifts and offers are both left as user data owned by the operator, written through
 * PutOperatorData so that the player's operator data version moves with them.
 */
#include "cloud/console/ServiceOperatorConsole.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "cloud/core/CallError.h"
#include "cloud/core/Envelope.h"
#include "cloud/core/EventLog.h"
#include "cloud/core/JsonBody.h"
#include "cloud/core/NumberText.h"
#include "cloud/core/PurchaseSegments.h"
#include "cloud/core/TimeText.h"
#include "cloud/core/TitleDataRules.h"
#include "cloud/core/UserDataKeys.h"
#include "cloud/receipts/Catalogue.h"

namespace paigow::cloud {

namespace {

// The highest bonus accepted, itself included; the refusal text in GamePackText repeats the
// number.
constexpr double HighestBonusPercent = 1000;

// Never returns, so the code after a check may use the value it has just tested. Run catches the
// exception and shows why to the operator.
[[noreturn]] void Refuse(const std::string& why) {
    throw CallError(ErrorCode::InvalidParams, why);
}

// Indents by two spaces and leaves non-ASCII letters as they are. Bytes that are not valid UTF-8
// are replaced, where the default handler would throw and the whole answer would be lost.
std::string Pretty(const nlohmann::json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Collects one account's data through the caller's transaction, with five separate reads for each
// account. Fields without a value, such as publicId or lastLogin, are left out rather than shown
// empty.
nlohmann::json Describe(StorageTransaction& store, const Account& account) {
    nlohmann::json identities = nlohmann::json::array();
    for (const Identity& identity : store.IdentitiesOf(account.playerId)) {
        nlohmann::json shown = {{"kind", KindName(identity.kind)},
                                {"linked", TimeText::Iso(identity.linkedAt)}};
        if (!identity.publicId.empty()) shown["publicId"] = identity.publicId;
        identities.push_back(shown);
    }
    nlohmann::json userData = nlohmann::json::array();
    for (const UserDataEntry& entry : store.UserData(account.playerId)) {
        nlohmann::json shown = {{"key", entry.key},
                                {"bytes", entry.value.size()},
                                {"updated", TimeText::Iso(entry.updatedAt)}};
        // The operator's own events are short and worth seeing; a save is not.
        if (entry.owner == DataOwner::Operator) shown["value"] = entry.value;
        userData.push_back(shown);
    }
    nlohmann::json locations = nlohmann::json::array();
    for (const Location& location : store.LocationsOf(account.playerId)) {
        locations.push_back({{"countryCode", location.countryCode},
                             {"lastLogin", TimeText::Iso(location.lastLoginAt)}});
    }
    const DataVersions versions = store.Versions(account.playerId);
    const std::int64_t paid = store.RevenueCentsOf(account.playerId);
    nlohmann::json shown = {{"playerId", account.playerId},
                            {"status", StatusName(account.status)},
                            {"created", TimeText::Iso(account.createdAt)},
                            {"displayName", account.displayName},
                            {"identities", identities},
                            {"userData", userData},
                            {"dataVersion", versions.save},
                            {"operatorDataVersion", versions.operatorData},
                            {"paidUsdCents", paid},
                            {"locations", locations}};
    if (account.lastLoginAt) shown["lastLogin"] = TimeText::Iso(*account.lastLoginAt);
    return shown;
}

// "<pack>;<bonus>;<id>" from the operator's JSON offer.
std::string GamePackText(std::string_view packText, std::int64_t defaultId) {
    // The checks below run in order and the first that fails refuses the offer, so the text is put
    // together only from values that passed.
    const nlohmann::json offer = JsonBody::ParseValue(packText);
    if (!offer.is_object()) {
        Refuse("an offer is a JSON object such as {\"pack\":\"liveops_4_99\",\"bonus\":25}");
    }
    const auto pack = offer.find("pack");
    // The type is tested before get, because get on a number would throw a JSON error, and Run
    // would report that as a failed database. A missing pack, one that is not text and an unknown
    // one all end as nullopt and share one refusal.
    const std::optional<Catalogue::Entry> entry = pack != offer.end() && pack->is_string()
                                                      ? Catalogue::Find(pack->get<std::string>())
                                                      : std::nullopt;
    // Being in the catalogue is not enough: a product that is not marked as an offer pack is
    // refused too.
    if (!entry || !entry->offerPack) {
        Refuse("an offer's pack is one of the fourteen liveops_ packs");
    }
    const auto bonus = offer.find("bonus");
    // The order matters: presence and type come before the first get. A NaN would pass both range
    // tests, since its comparisons are false, so isfinite has to stop it. 0 and 1000 are accepted,
    // 1000.5 is not.
    if (bonus == offer.end() || !bonus->is_number() || !std::isfinite(bonus->get<double>()) ||
        bonus->get<double>() < 0 || bonus->get<double>() > HighestBonusPercent) {
        Refuse("an offer's bonus is a percentage from 0 to 1000");
    }
    // Without an id the caller's default is used. A given one must lie between 0 and INT32_MAX,
    // which is 2147483647.
    std::int64_t id = defaultId;
    if (const auto given = offer.find("id"); given != offer.end()) {
        const std::optional<std::int64_t> number = JsonBody::WholeNumber(*given);
        if (!number || *number < 0 || *number > INT32_MAX) {
            Refuse("an offer's id is a whole number");
        }
        id = *number;
    }
    // Unknown names are refused rather than ignored. Otherwise a mistyped "ID" would quietly leave
    // the offer with the default id.
    for (const auto& [name, value] : offer.items()) {
        if (name != "pack" && name != "bonus" && name != "id") {
            Refuse("an offer has only pack, bonus and id");
        }
    }
    return std::string(entry->productId) + ";" + NumberText::Decimal(bonus->get<double>()) + ";" +
           std::to_string(id);
}

}  // namespace

ServiceOperatorConsole::ServiceOperatorConsole(Storage& store, const CloudSettings& serviceSettings,
                                               const AccountLifecycle& lifecycle,
                                               ServiceLog& serviceLog)
    : storage(store), settings(serviceSettings), accounts(lifecycle), log(serviceLog) {}

// The frame around each command: it supplies the time and a place for a log line, and turns
// exceptions into a Result, so no std::exception leaves a console method. A command that only
// reads leaves the log line empty and nothing is logged for it.
OperatorConsole::Result ServiceOperatorConsole::Run(
    const std::function<std::string(StorageTransaction&, Instant, std::string&)>& command) {
    // Taken once, outside the transaction, so a command that is run again keeps the same time. It
    // is rounded down to the milliseconds that an Instant holds.
    const Instant now = std::chrono::floor<std::chrono::milliseconds>(settings.now());
    try {
        std::string text;
        std::string logLine;
        // A database may run the command again after a conflict: what it
        // logs is written once, and only when the change was committed.
        storage.Transact([&](StorageTransaction& store) {
            // Clears what an earlier attempt left, so a command run again starts with an empty log
            // line; text is simply overwritten.
            logLine.clear();
            text = command(store, now, logLine);
        });
        if (!logLine.empty()) log.Info(logLine);
        return {true, text};
    } catch (const CallError& refused) {
        // Caught ahead of the general case, so a refusal keeps its own words and is not logged as
        // an error.
        return {false, refused.what()};
    } catch (const std::exception& failure) {
        // The details go to the log only, and the operator gets a fixed sentence. Any other
        // exception from a command, a JSON error for example, ends here as well.
        log.Error(std::string("operator command failed: ") + failure.what());
        return {false, "the database failed; nothing was changed"};
    }
}

// Writes the entry and raises the operator data version by one in the same transaction, say from 4
// to 5. The other version is written back as it was read. A write of operator data that went round
// this method would leave the version behind.
void ServiceOperatorConsole::PutOperatorData(StorageTransaction& store, const std::string& playerId,
                                             std::string_view key, const std::string& value,
                                             Instant now) {
    store.PutUserData(UserDataEntry{playerId, std::string(key), value, DataOwner::Operator, now});
    DataVersions versions = store.Versions(playerId);
    ++versions.operatorData;
    store.SetVersions(playerId, versions);
}

OperatorConsole::Result ServiceOperatorConsole::SetTitleData(std::string_view key,
                                                             std::string_view value,
                                                             bool internal) {
    return Run([&](StorageTransaction& store, Instant now, std::string& logLine) {
        // Such a key is refused without the flag, not quietly made internal, so the operator
        // always states it.
        if (TitleDataRules::AlwaysInternal(key) && !internal) {
            Refuse(std::string(key) + " is internal: set it with --internal");
        }
        // Counts bytes, not characters, and a value of exactly maxValueBytes still fits.
        if (value.size() > settings.maxValueBytes) Refuse("the value is too large");
        if (const std::string problem = TitleDataRules::Check(key, value); !problem.empty()) {
            Refuse(problem);
        }
        // The entry stores visibility to clients, the opposite of the flag, hence the negation.
        store.PutTitleData(
            TitleDataEntry{std::string(key), std::string(value), !internal, now, "operator"});
        // Names the key but not the value, so a secret does not end up in the log.
        logLine = "operator set title data " + std::string(key);
        return std::string(key) + " set (" + (internal ? "internal" : "client-visible") + ")";
    });
}

OperatorConsole::Result ServiceOperatorConsole::ListTitleData() {
    return Run([](StorageTransaction& store, Instant, std::string&) {
        nlohmann::json listed = nlohmann::json::object();
        for (const TitleDataEntry& entry : store.TitleData()) {
            // Only this one key is masked. Other internal values are printed in full, with
            // clientVisible telling them apart.
            const bool secret = entry.key == TitleDataRules::AppleSecret;
            // The length still shows that something was stored: 210 bytes print as "(secret, 210
            // bytes)".
            listed[entry.key] = {
                {"value", secret ? "(secret, " + std::to_string(entry.value.size()) + " bytes)"
                                 : entry.value},
                {"clientVisible", entry.clientVisible},
                {"updated", TimeText::Iso(entry.updatedAt)}};
        }
        return Pretty(listed);
    });
}

OperatorConsole::Result ServiceOperatorConsole::Gift(std::string_view playerId,
                                                     std::string_view chips) {
    return Run([&](StorageTransaction& store, Instant now, std::string& logLine) {
        // The amount is checked before the account is looked up, so a bad number is what gets
        // reported when both are wrong.
        const std::optional<std::int64_t> amount = NumberText::Whole(chips);
        if (!amount || *amount < 1) Refuse("a gift is a whole number of chips, at least 1");
        const Account account = AccountLifecycle::Require(store, playerId);
        // A gift the game has not yet collected grows rather than being lost.
        std::int64_t pending = *amount;
        // Adds what is still waiting under the same key: a gift of 200 on top of 500 leaves 700
        // pending. Without such an entry the gift stands alone.
        for (const UserDataEntry& entry : store.UserData(account.playerId)) {
            if (entry.key != UserDataKeys::FreeCoins) continue;
            // A stored text that is not a whole number counts as 0, so it does not block the new
            // gift.
            const std::int64_t earlier = NumberText::Whole(entry.value).value_or(0);
            // Compares by subtraction because the sum itself could overflow, which is undefined
            // for signed numbers. pending is at least 1 here, so the subtraction cannot.
            if (earlier > INT64_MAX - pending) Refuse("the pending gift would be too large");
            pending += earlier;
        }
        PutOperatorData(store, account.playerId, UserDataKeys::FreeCoins, std::to_string(pending),
                        now);
        // Records both numbers, 200 and 700 in that example, so the history shows this gift as
        // well as the total it led to.
        EventLog::Record(store, account.playerId, now, "gift_set",
                         {{"chips", *amount}, {"pending", pending}});
        logLine = "operator gave chips to " + account.playerId;
        return "gift of " + std::to_string(*amount) + " chips for " + account.playerId +
               " (pending " + std::to_string(pending) + ")";
    });
}

OperatorConsole::Result ServiceOperatorConsole::Offer(std::string_view playerId,
                                                      std::string_view packText) {
    return Run([&](StorageTransaction& store, Instant now, std::string& logLine) {
        const Account account = AccountLifecycle::Require(store, playerId);
        // The default id is the version that PutOperatorData is about to set: at version 4 the
        // offer gets id 5 and the version then becomes 5. It has to be read before that call, and
        // it gives successive offers without an id different numbers.
        const std::string pack =
            GamePackText(packText, store.Versions(account.playerId).operatorData + 1);
        // A new offer replaces one the game has not yet shown.
        PutOperatorData(store, account.playerId, UserDataKeys::SpecialOffer, pack, now);
        // The event keeps the text exactly as it was stored, so it still shows the offer after a
        // later one has taken its place.
        EventLog::Record(store, account.playerId, now, "offer_set", {{"offer", pack}});
        logLine = "operator made an offer to " + account.playerId;
        return "offer " + pack + " for " + account.playerId;
    });
}

OperatorConsole::Result ServiceOperatorConsole::Player(std::string_view idOrDisplayName) {
    return Run([&](StorageTransaction& store, Instant, std::string&) {
        // The id is tried first, so a display name that equals some player's id finds that player.
        // This form answers with a single object.
        if (const std::optional<Account> byId = store.FindAccount(idOrDisplayName)) {
            return Pretty(Describe(store, *byId));
        }
        // Several players may share a display name, so this form answers with an array even when
        // just one matches. A script reading the output has to expect both shapes.
        const std::vector<Account> byName = store.FindAccountsByDisplayName(idOrDisplayName);
        if (byName.empty()) Refuse("no player has that id or display name");
        nlohmann::json found = nlohmann::json::array();
        for (const Account& account : byName) found.push_back(Describe(store, account));
        return Pretty(found);
    });
}

OperatorConsole::Result ServiceOperatorConsole::Receipts(std::string_view playerId) {
    return Run([&](StorageTransaction& store, Instant, std::string&) {
        // Tells an unknown player from one without receipts, who gets an empty array.
        if (!store.FindAccount(playerId)) Refuse("no such player");
        nlohmann::json receipts = nlohmann::json::array();
        for (const Receipt& receipt : store.ReceiptsOf(playerId)) {
            receipts.push_back({{"store", receipt.store},
                                {"productId", receipt.productId},
                                {"usdCents", receipt.usdCents},
                                {"reportedCurrency", receipt.reportedCurrency},
                                {"reportedPrice", receipt.reportedPrice},
                                {"validated", TimeText::Iso(receipt.validatedAt)}});
        }
        return Pretty(receipts);
    });
}

OperatorConsole::Result ServiceOperatorConsole::Events(std::string_view playerId) {
    return Run([&](StorageTransaction& store, Instant, std::string&) {
        if (!store.FindAccount(playerId)) Refuse("no such player");
        nlohmann::json events = nlohmann::json::array();
        for (const Event& event : store.EventsOf(playerId)) {
            // The detail is stored as JSON text and parsed here, so it appears as nested JSON
            // instead of one quoted string full of escapes.
            nlohmann::json shown = {{"at", TimeText::Iso(event.at)},
                                    {"kind", event.kind},
                                    {"detail", JsonBody::ParseValue(event.detail)}};
            // Shown only for events that have one, so a missing field means there was none.
            if (!event.counterpart.empty()) shown["counterpart"] = event.counterpart;
            events.push_back(shown);
        }
        return Pretty(events);
    });
}

OperatorConsole::Result ServiceOperatorConsole::Delete(std::string_view playerId) {
    return Run([&](StorageTransaction& store, Instant now, std::string& logLine) {
        // The lookup and the deletion share one transaction, so the account that was found is the
        // one handed over. The deletion itself is left to AccountLifecycle, which is told that the
        // operator asked for it.
        accounts.Delete(store, AccountLifecycle::Require(store, playerId), now, "operator");
        logLine = "operator deleted " + std::string(playerId);
        return "deleted " + std::string(playerId);
    });
}

}  // namespace paigow::cloud
