/*
 * Decides what should happen to a downloaded save from two facts: data versions and save stamps.
 * The owner of the last upload is looked at first, then the version numbers, and the stamps are
 * compared only when the cloud is ahead of this device's last upload. It only reads the store;
 * PlayFabDataSync writes the keys used here and acts on the verdict.
 */
#include "save/PlayFabConflictDetection.h"

#include <optional>
#include <string>

#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "save/DateParser.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabDataSync.h"

namespace paigow::save {

PlayFabConflictDetection::PlayFabConflictDetection(engine::Context& runContext)
    : context(runContext) {}

ConflictResult PlayFabConflictDetection::CheckForConflict(const GetUserDataResult& result) const {
    return CheckForConflict(result, context.Service<PlayFabClientAPI>().LoggedInPlayFabId());
}

ConflictResult PlayFabConflictDetection::CheckForConflict(const GetUserDataResult& result,
                                                          std::string_view playFabId) const {
    const engine::KeyValueStore& store = context.Store();
    const auto cloudVersion = static_cast<long long>(result.DataVersion);
    const long long lastUploaded = store.GetInt(PlayFabDataSync::LastUploadedDataVersionSaveKey, 0);

    // Devices that uploaded before the owner was kept beside the version have
    // no owner stored: their version is taken as this account's.
    const std::string owner = store.GetString(PlayFabDataSync::LastUploadedPlayFabIdSaveKey, "");
    if (lastUploaded != 0 && !owner.empty() && owner != playFabId) {
        return cloudVersion == 0 ? ConflictResult::LocalAndNoCloud : ConflictResult::Conflict;
    }

    const auto& clock = context.GetDeviceClock();
    std::optional<engine::DateTime> cloudStamp;
    if (const auto it = result.Data.find(std::string(PlayFabDataSync::LastSavedDictEntryName));
        it != result.Data.end()) {
        cloudStamp = DateParser::TryParse(it->second.Value, clock);
    }
    const std::optional<engine::DateTime> deviceStamp =
        store.HasKey(PlayFabDataSync::LastSavedSaveKey)
            ? DateParser::TryParse(store.GetString(PlayFabDataSync::LastSavedSaveKey), clock)
            : std::nullopt;

    // With an upload on record, a cloud that is not ahead, or a stamp that is missing or
    // unreadable, leaves the device's save alone. With none on record there is nothing to compare,
    // so a cloud version other than 0 wins.
    if (lastUploaded == 0 || lastUploaded >= cloudVersion || !cloudStamp || !deviceStamp) {
        if (lastUploaded != 0) return ConflictResult::Ignore;
        return cloudVersion == 0 ? ConflictResult::LocalAndNoCloud : ConflictResult::UseCloud;
    }
    // Say the device stamp is 12:00:45 and the cloud is ahead in version: a cloud stamp of
    // 12:00:00 gives -45 and Conflict, 12:00:25 gives -20 and Ignore, 12:01:00 gives 15 and
    // UseCloud. Exactly -30 is still Ignore.
    const double difference = (*cloudStamp - *deviceStamp).TotalSeconds();
    if (difference < -ConflictToleranceSeconds) return ConflictResult::Conflict;
    if (difference > 0) return ConflictResult::UseCloud;
    return ConflictResult::Ignore;
}

}  // namespace paigow::save
