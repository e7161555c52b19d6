/*
 * Asks a server function for one player's record, turns the JSON text of the answer into a
 * BasePlayerData and derives a short name and an account age from it. The answer arrives through
 * callbacks that hold a raw this pointer, so each first checks the object's lifetime token.
 * Parsing goes through small helpers that put a default in place of an unusable value; only text
 * that is not a JSON object makes the whole record fail. The accessors read whatever baseData
 * holds at that moment, which is the defaults until a record has been given or fetched.
 */
#include "save/PlayerProfileData.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/Context.h"
#include "engine/JsonValue.h"
#include "engine/Log.h"
#include "save/AzureAdapterPlayer.h"
#include "save/AzureServerBase.h"
#include "save/PlayFabAnswer.h"

namespace paigow::save {

namespace {

PlayFabError NoRecord(std::string message) {
    PlayFabError error;
    error.Error = PlayFabErrorCode::UnknownError;
    error.ErrorMessage = std::move(message);
    return error;
}

// Narrows to 32 bits with a range check, so a number that does not fit gives 0 instead of a
// wrapped value: 2147483647 is kept, 2147483648 becomes 0.
std::int32_t WholeNumber(const engine::JsonValue& value) {
    const std::optional<std::int64_t> number = value.AsInteger();
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(*number);
}

// Infinity and NaN also become 0, so the amounts read into a record are finite.
double Amount(const engine::JsonValue& value) {
    const double number = value.AsNumber(0);
    return std::isfinite(number) ? number : 0;
}

// The server's record, member by member; a member missing or of another
// kind keeps its empty value, so one odd field does not cost the rest.
std::optional<BasePlayerData> ReadRecord(const std::string& text) {
    const std::optional<engine::JsonValue> parsed = engine::JsonValue::Parse(text);
    if (!parsed || !parsed->IsObject()) return std::nullopt;
    const engine::JsonValue& record = *parsed;
    BasePlayerData data;
    data.displayName = record["displayName"].AsString();
    data.avatarURL = record["avatarURL"].AsString();
    // A date that cannot be parsed becomes MinValue, the mark that timeSinceCreation takes as an
    // unknown first login.
    data.firstLogin = PlayFabAnswer::ParseUtc(record["firstLogin"].AsString())
                          .value_or(engine::DateTime::MinValue());
    data.countryCode = record["countryCode"].AsString();
    data.facebookID = record["facebookID"].AsString();
    data.playerLevel = WholeNumber(record["playerLevel"]);
    data.totalGamesPlayed = WholeNumber(record["totalGamesPlayed"]);
    data.highestBetPlayed = Amount(record["highestBetPlayed"]);
    data.highestJackpotWon = Amount(record["highestJackpotWon"]);
    return data;
}

}  // namespace

void PlayerProfileData::GetPlayerData(engine::Context& context, const std::string& playfabID,
                                      std::function<void()> onSuccess,
                                      std::function<void(const PlayFabError&)> onError) {
    engine::JsonValue parameters = engine::JsonValue::MakeObject();
    parameters.Set(AzureAdapterPlayer::PlayerIdParameter, playfabID);
    // Weak, so a waiting callback does not keep the token alive: it expires when this object is
    // destroyed, even if copies of the object live on, as each has its own token.
    std::weak_ptr<int> alive = lifetime;
    // The callbacks keep this reference, so the log must outlive the call.
    engine::Log& log = context.GetLog();
    AzureServerBase::CallAzureFunction(
        context, AzureAdapterPlayer::GetPlayerDataFunction,
        [this, alive, &log, onSuccess, onError](const ExecuteFunctionResult& result) {
            // Must come before any use of this, which may dangle by now. The caller's callbacks
            // are dropped as well.
            if (alive.expired()) return;
            if (result.FunctionResult.empty()) {
                if (onError) onError(NoRecord("no such player"));
                return;
            }
            std::optional<BasePlayerData> record = ReadRecord(result.FunctionResult);
            if (!record) {
                log.Error(std::string(GetPlayerDataErrorLog) + "the answer is no player record");
                if (onError) onError(NoRecord("the answer is no player record"));
                return;
            }
            // Assigned before onSuccess runs, so the callback already sees the new record.
            baseData = std::move(*record);
            if (onSuccess) onSuccess();
        },
        [alive, &log, onError](const PlayFabError& error) {
            if (alive.expired()) return;
            log.Error(std::string(GetPlayerDataErrorLog) + error.ErrorMessage);
            if (onError) onError(error);
        },
        parameters);
}

std::string PlayerProfileData::playerName() const {
    const std::string& name = baseData.displayName;
    std::size_t characters = 0;
    // Counts characters by their first byte and cuts where the 16th would begin. Sixteen two-byte
    // letters take 32 bytes; the loop stops at i = 30 and returns the first 15 letters.
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        if (characters == MaxNameLength) return name.substr(0, i);
        ++characters;
    }
    return name;
}

std::optional<engine::TimeSpan> PlayerProfileData::timeSinceCreation(
    engine::DateTime trustedNow) const {
    if (baseData.firstLogin == engine::DateTime::MinValue()) return std::nullopt;
    return trustedNow - baseData.firstLogin;
}

}  // namespace paigow::save
