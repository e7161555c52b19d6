/*
 * Reads a player's user data for the client and applies the client's changes to it. Update gathers
 * the whole request into one map, checks the right to change each key, and only then writes, so a
 * request refused by those checks has changed nothing. Two version counters move independently,
 * one for the client's save and one for the operator's events, and the client is told only the
 * first.
 */
#include "cloud/core/UserDataCalls.h"

#include <algorithm>
#include <map>

#include "cloud/core/CallError.h"
#include "cloud/core/EventLog.h"
#include "cloud/core/JsonBody.h"
#include "cloud/core/TimeText.h"
#include "cloud/core/UserDataKeys.h"

namespace paigow::cloud {

namespace {

// One key's change as asked for: a new value, or none to remove it.
using Changes = std::map<std::string, std::optional<std::string>, std::less<>>;

// Merges Data and KeysToRemove into one map, in which nullopt marks a removal whether it came as a
// null or as a listed key. Each key thus has a single outcome by the time Update applies it.
Changes ChangesAsked(const JsonBody& body, std::size_t maxValueBytes) {
    Changes changes;
    const nlohmann::json data = body.Object("Data");
    for (const auto& [key, value] : data.items()) {
        if (!value.is_null() && !value.is_string()) {
            throw CallError(ErrorCode::InvalidParams, "each Data value must be text or null");
        }
        // The limit counts bytes, not characters: three two-byte letters make 6 bytes and exceed a
        // limit of 5. A value of exactly the limit passes.
        if (value.is_string() && value.get_ref<const std::string&>().size() > maxValueBytes) {
            throw CallError(ErrorCode::DataTooLarge, "a user data value is too large");
        }
        changes[key] = value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
    }
    for (const std::string& key :
         body.TextList("KeysToRemove").value_or(std::vector<std::string>{})) {
        // The map holds removals too, so a key that is null in Data and also listed here is
        // refused, as is one that TextList gives twice.
        if (changes.contains(key)) {
            throw CallError(ErrorCode::InvalidParams, "a key is both set and removed");
        }
        changes[key] = std::nullopt;
    }
    return changes;
}

void CheckWritable(const Changes& changes) {
    for (const auto& [key, value] : changes) {
        const std::optional<DataOwner> owner = UserDataKeys::OwnerOf(key);
        // Applies to removals as well as new values.
        if (!owner) throw CallError(ErrorCode::InvalidParams, "not a user data key of the game");
        // Removing an operator key passes, because removal is how the game consumes a gift or an
        // offer.
        if (*owner == DataOwner::Operator && value) {
            throw CallError(ErrorCode::KeyNotWritable,
                            key + " is set by the operator; a client may only consume it");
        }
    }
}

}  // namespace

UserDataCalls::UserDataCalls(std::size_t largestValue) : maxValueBytes(largestValue) {}

nlohmann::json UserDataCalls::Get(CallContext& call) const {
    const JsonBody body(call.body);
    const std::optional<std::vector<std::string>> keys = body.TextList("Keys");
    nlohmann::json data = nlohmann::json::object();
    for (const UserDataEntry& entry : call.store.UserData(call.PlayerId())) {
        // An absent or empty list asks for all of the player's entries.
        if (keys && !keys->empty() &&
            std::find(keys->begin(), keys->end(), entry.key) == keys->end()) {
            continue;
        }
        data[entry.key] = {{"Value", entry.value},
                           {"LastUpdated", TimeText::Iso(entry.updatedAt)},
                           {"Permission", "Private"}};
    }
    return {{"Data", data}, {"DataVersion", call.store.Versions(call.PlayerId()).save}};
}

nlohmann::json UserDataCalls::Update(CallContext& call) const {
    const JsonBody body(call.body);
    const Changes changes = ChangesAsked(body, maxValueBytes);
    CheckWritable(changes);

    const std::string& playerId = call.PlayerId();
    // The entries as they stood before this call; the loop over the changes compares with them and
    // reports consumed values from them.
    std::map<std::string, UserDataEntry, std::less<>> stored;
    for (UserDataEntry& entry : call.store.UserData(playerId)) {
        // The pair builds its key before its value, so entry.key is copied before the entry is
        // moved from.
        stored.emplace(entry.key, std::move(entry));
    }
    DataVersions versions = call.store.Versions(playerId);
    bool saveChanged = false;
    bool operatorDataChanged = false;
    // The operator's events this call removed, with the values they held
    // when it did: the read and the removal are one transaction, so a
    // consuming game learns exactly what it took (a gift that grew after
    // its last read included), and of two consumers only one takes it.
    nlohmann::json consumed = nlohmann::json::object();
    for (const auto& [key, value] : changes) {
        const auto found = stored.find(key);
        if (value) {
            // Sending a stored value again writes nothing, so the entry keeps its time and the
            // version does not move.
            if (found != stored.end() && found->second.value == *value) continue;
            call.store.PutUserData(
                UserDataEntry{playerId, key, *value, DataOwner::Client, call.now});
            saveChanged = true;
        } else if (found != stored.end()) {
            // A removal of a key that is not stored reaches neither branch: it moves no version
            // and does not appear in Consumed.
            call.store.DeleteUserData(playerId, key);
            // The owner recorded with the entry decides which counter moves, not the key's name.
            if (found->second.owner == DataOwner::Operator) {
                operatorDataChanged = true;
                consumed[key] = found->second.value;
                // OwnerOf knows two operator keys, so whatever is not FreeCoins is logged as the
                // offer; a further operator key would need an event name of its own here.
                EventLog::Record(
                    call.store, playerId, call.now,
                    key == UserDataKeys::FreeCoins ? "gift_consumed" : "offer_consumed",
                    {{"value", found->second.value}});
            } else {
                saveChanged = true;
            }
        }
    }
    // One step per changing write, whatever it changed, so the game's
    // comparison of versions sees every save and nothing else.
    if (saveChanged) ++versions.save;
    // A call that writes two save keys and consumes one gift raises each counter by one.
    if (operatorDataChanged) ++versions.operatorData;
    if (saveChanged || operatorDataChanged) call.store.SetVersions(playerId, versions);
    return {{"DataVersion", versions.save}, {"Consumed", consumed}};
}

}  // namespace paigow::cloud
