/*
 * Moves the save between the device's key-value store and the account's cloud user data. An upload
 * runs from UploadPlayerPrefKeys through StartUpload, which serialises, and SendUpload, which
 * sends, to FinishUpload, which answers the waiters and starts the next round if one was asked
 * for. A download is judged by PlayFabConflictDetection and then ignored, stored, or handed to the
 * caller as a conflict for ApplyMergeChoice or SolveConflictWithCloudSave to settle. Both
 * directions depend on the bookkeeping keys in the store: the last save stamp, the last uploaded
 * version and its owner.
 */
#include "save/PlayFabDataSync.h"

#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "engine/Context.h"
#include "engine/DeviceClock.h"
#include "engine/KeyValueStore.h"
#include "engine/KeyValueTransaction.h"
#include "engine/Log.h"
#include "save/GlobalsAccessor.h"
#include "save/InvariantText.h"
#include "save/LocalSaveSerializer.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabConflictDetection.h"

namespace paigow::save {

namespace {

const UserDataRecord* Entry(const GetUserDataResult& result, std::string_view key) {
    const auto it = result.Data.find(std::string(key));
    return it == result.Data.end() ? nullptr : &it->second;
}

PlayFabError MadeError(PlayFabErrorCode code, std::string_view message) {
    PlayFabError error;
    error.Error = code;
    error.ErrorMessage = std::string(message);
    return error;
}

}  // namespace

PlayFabDataSync::PlayFabDataSync(engine::Context& runContext) : context(runContext) {}

// Releasing lifetime here expires the weak pointers held by pending callbacks, which then return
// without touching the object. Waiters still in current or queued are dropped unanswered.
PlayFabDataSync::~PlayFabDataSync() = default;

PlayFabDataSync& PlayFabDataSync::ProvideTo(engine::Context& context) {
    PlayFabDataSync& sync = context.Service<PlayFabDataSync>();
    context.ProvideReference<IPlayFabDataSync>(sync);
    return sync;
}

std::string PlayFabDataSync::UtcStamp(engine::DateTime utc) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.Year(), utc.Month(),
                  utc.Day(), utc.Hour(), utc.Minute(), utc.Second());
    return text;
}

void PlayFabDataSync::UploadPlayerPrefKeys() {
    UploadPlayerPrefKeys(nullptr, nullptr);
}

void PlayFabDataSync::UploadPlayerPrefKeys(Done onSuccess, Failure onFailure) {
    // Stamped before the login check, so that a save asked for while logged out still moves the
    // device's stamp and CheckForConflict can see that the device was played later than the cloud
    // save.
    context.Store().SetString(LastSavedSaveKey, UtcStamp(context.GetDeviceClock().UtcNow()));
    if (!context.Service<PlayFabClientAPI>().IsClientLoggedIn()) {
        context.GetLog().Warning(NotLoggedInUploadMessage);
        if (onFailure)
            onFailure(MadeError(PlayFabErrorCode::UserisNotValid, NotLoggedInUploadMessage));
        return;
    }
    Waiter waiter{std::move(onSuccess), std::move(onFailure)};
    // If two more requests come while one upload is being serialised or sent, both wait in queued,
    // and a single second upload answers them. The flag uploadQueued tells FinishUpload to start
    // it.
    if (inFlight) {
        queued.push_back(std::move(waiter));
        uploadQueued = true;
        return;
    }
    inFlight = true;
    current.push_back(std::move(waiter));
    StartUpload();
}

void PlayFabDataSync::StartUpload() {
    // The stamp of the save actually sent, which is later than the request.
    const std::string stamp = UtcStamp(context.GetDeviceClock().UtcNow());
    context.Store().SetString(LastSavedSaveKey, stamp);
    std::weak_ptr<int> alive = lifetime;
    LocalSaveSerializer::SerializeLocalSaveAsync(context,
                                                 [this, alive, stamp](const SaveDictionary& save) {
                                                     if (!alive.expired()) SendUpload(save, stamp);
                                                 });
}

void PlayFabDataSync::SendUpload(const SaveDictionary& save, const std::string& stamp) {
    PlayFabClientAPI& api = context.Service<PlayFabClientAPI>();
    // The login may have ended while the save was being serialised, so it is checked again.
    // FinishUpload has to run on this path too, or inFlight would stay set and later requests
    // would queue without end.
    if (!api.IsClientLoggedIn()) {
        context.GetLog().Warning(NotLoggedInUploadMessage);
        const PlayFabError error =
            MadeError(PlayFabErrorCode::UserisNotValid, NotLoggedInUploadMessage);
        FinishUpload(&error);
        return;
    }
    // The account is noted at sending time: the session may belong to another account when the
    // answer comes, and the version must be filed under the account that received the save.
    const std::string playFabId = api.LoggedInPlayFabId();
    std::map<std::string, std::optional<std::string>> data{
        {std::string(uploadDictEntryName), PlayfabDictionarySerializer::SerializeJson(save)},
        {std::string(LastSavedDictEntryName), stamp},
        {std::string(uploadBackendVersionName), std::string(backendVersion)},
    };
    std::weak_ptr<int> alive = lifetime;
    api.UpdateUserData(
        data,
        [this, alive, playFabId](const UpdateUserDataResult& result) {
            if (alive.expired()) return;
            engine::KeyValueStore& store = context.Store();
            const auto version = static_cast<std::int32_t>(result.DataVersion);
            const bool sameOwner = store.GetString(LastUploadedPlayFabIdSaveKey, "") == playFabId;
            // Within one account the stored version only rises, so a late answer cannot lower it.
            // Versions of different accounts are not comparable: with 12 stored for one account,
            // an answer of 3 for another still replaces it, together with the owner.
            if (!sameOwner || version > store.GetInt(LastUploadedDataVersionSaveKey, 0)) {
                engine::KeyValueTransaction transaction(store);
                store.SetInt(LastUploadedDataVersionSaveKey, version);
                store.SetString(LastUploadedPlayFabIdSaveKey, playFabId);
                transaction.Commit();
            }
            FinishUpload(nullptr);
        },
        [this, alive](const PlayFabError& error) {
            if (alive.expired()) return;
            context.GetLog().Error(std::string(UploadErrorLog) + " " + error.Report());
            FinishUpload(&error);
        });
}

// A null error means success. The finished waiters are moved aside first so that a queued round
// can take over current. That round starts before the callbacks run, so a callback asking for yet
// another upload finds inFlight set and is queued instead of starting one in parallel.
void PlayFabDataSync::FinishUpload(const PlayFabError* error) {
    std::vector<Waiter> answered = std::move(current);
    current.clear();
    if (uploadQueued) {
        current = std::move(queued);
        queued.clear();
        uploadQueued = false;
        StartUpload();
    } else {
        inFlight = false;
    }
    // The loop works on the local list and touches no member, so it does not depend on this object
    // outliving the callbacks.
    for (Waiter& waiter : answered) {
        if (error == nullptr) {
            if (waiter.onSuccess) waiter.onSuccess();
        } else if (waiter.onFailure) {
            waiter.onFailure(*error);
        }
    }
}

void PlayFabDataSync::DownloadPlayerPrefKeys(Done onSuccess, Done onNoDataToDownload,
                                             OnConflict onConflict, Failure onFailure,
                                             bool forceMerge) {
    PlayFabClientAPI& api = context.Service<PlayFabClientAPI>();
    if (!api.IsClientLoggedIn()) {
        context.GetLog().Warning(NotLoggedInDownloadMessage);
        if (onFailure)
            onFailure(MadeError(PlayFabErrorCode::NotLoggedIn, NotLoggedInDownloadMessage));
        return;
    }
    context.GetLog().Info("PlayFab DownloadPlayerPrefKeys");
    std::weak_ptr<int> alive = lifetime;
    api.GetUserData(
        std::nullopt,
        [this, alive, onSuccess = std::move(onSuccess),
         onNoDataToDownload = std::move(onNoDataToDownload), onConflict = std::move(onConflict),
         forceMerge](const GetUserDataResult& result) {
            if (alive.expired()) return;
            HandleDownload(result, onSuccess, onNoDataToDownload, onConflict, forceMerge);
        },
        [alive, onFailure = std::move(onFailure)](const PlayFabError& error) {
            if (!alive.expired() && onFailure) onFailure(error);
        });
}

void PlayFabDataSync::HandleDownload(const GetUserDataResult& result, Done onSuccess,
                                     Done onNoDataToDownload, OnConflict onConflict,
                                     bool forceMerge) {
    const auto run = [](const Done& callback) {
        if (callback) callback();
    };
    const ConflictResult check =
        context.Service<PlayFabConflictDetection>().CheckForConflict(result);
    // forceMerge passes over the verdict and goes straight to comparing the saves, so even an
    // Ignore or UseCloud result can end in onConflict.
    if (check != ConflictResult::Conflict && !forceMerge) {
        switch (check) {
            case ConflictResult::Ignore:
                run(onSuccess);
                return;
            case ConflictResult::LocalAndNoCloud:
                run(onNoDataToDownload);
                return;
            // This is UseCloud. A record without a save entry is reported as no data, because
            // WriteDownloadedData would only log an error and the caller would then be told of a
            // success.
            default:
                if (!result.Data.empty() && Entry(result, uploadDictEntryName) != nullptr) {
                    WriteDownloadedData(result, false);
                    run(onSuccess);
                } else {
                    run(onNoDataToDownload);
                }
                return;
        }
    }
    // Equal saves need no decision, so they end as a success. The device's save is serialised
    // afresh for the comparison. Without a cloud stamp the comparison is skipped and the conflict
    // is reported.
    if (Entry(result, LastSavedDictEntryName) != nullptr &&
        AreSavesIdentical(LocalSaveSerializer::SerializeLocalSave(context.Store()),
                          DeserializeActualSaveData(result))) {
        run(onSuccess);
        return;
    }
    if (onConflict) onConflict(result);
}

void PlayFabDataSync::StoreCloudValues(const SaveDictionary& cloud, bool isResolvingConflict) {
    // While a conflict is being resolved, members marked ConflictResolutionUseLocal keep the
    // device's value. On a plain download the list is empty and nothing is held back.
    const std::vector<std::string_view> kept =
        isResolvingConflict ? LocalSaveSerializer::GetMembers<ConflictResolutionUseLocal>()
                            : std::vector<std::string_view>{};
    const auto isKept = [&kept](std::string_view key) {
        for (std::string_view name : kept)
            if (name == key) return true;
        return false;
    };
    engine::KeyValueStore& store = context.Store();
    // All of the cloud save or none of it: a save half written over would
    // mix two devices' progress.
    engine::KeyValueTransaction transaction(store);
    // The keys come from the known members and not from the cloud record, so an unknown cloud key
    // is not stored, and a key the cloud lacks keeps its device value.
    for (std::string_view key : LocalSaveSerializer::GetMembers<StringPlayerPrefAttribute>()) {
        if (const std::string* value = cloud.Find(key); value && !isKept(key))
            store.SetString(key, *value);
    }
    for (std::string_view key : LocalSaveSerializer::GetMembers<IntPlayerPrefAttribute>()) {
        const std::string* value = cloud.Find(key);
        if (value == nullptr || isKept(key)) continue;
        // Text that does not parse as a number is passed over, which leaves the device's value in
        // place.
        if (const auto number = InvariantText::ParseInt(*value)) store.SetInt(key, *number);
    }
    for (std::string_view key : LocalSaveSerializer::GetMembers<FloatPlayerPrefAttribute>()) {
        const std::string* value = cloud.Find(key);
        if (value == nullptr || isKept(key)) continue;
        if (const auto number = InvariantText::ParseFloat(*value)) store.SetFloat(key, *number);
    }
    if (!transaction.Commit())
        context.GetLog().Error("The cloud save could not be written to this device.");
}

void PlayFabDataSync::WriteDownloadedData(const GetUserDataResult& result,
                                          bool isResolvingConflict) {
    if (Entry(result, uploadDictEntryName) == nullptr) {
        context.GetLog().Error(EmptyCloudSaveLog);
        return;
    }
    StoreCloudValues(DeserializeActualSaveData(result), isResolvingConflict);
    // Sending the stored save back gives this device an uploaded version of its own for the
    // account, so that the next check does not find the cloud ahead because of the save just taken
    // over. The event is raised last, when listeners can read the new values from the store.
    UploadPlayerPrefKeys();
    OnLoadedDataFromCloud.Raise();
}

void PlayFabDataSync::SolveConflictWithCloudSave(const GetUserDataResult& cloudResult) {
    WriteDownloadedData(cloudResult, true);
}

// Through the balance's own writes, so that the debit also feeds the golden
// bucket; every other key keeps its device value.
void PlayFabDataSync::ResetToNewGame() {
    GlobalsAccessor& globals = context.Service<GlobalsAccessor>();
    // With 1500 chips and the default starting balance, 1500 are taken off and 400000 added, which
    // leaves 400000.
    globals.RemoveMoneyWithEvent(globals.Money(), ChipsSpentType::None);
    globals.AddMoneyWithEvent(StartingBalance(), ChipsEarnedType::Install);
}

double PlayFabDataSync::StartingBalance() const {
    return context.Store().GetInt(StartingBalancePlayerPrefKey,
                                  static_cast<std::int32_t>(DefaultStartingBalance));
}

void PlayFabDataSync::SetStartingBalance(std::int32_t chips) {
    context.Store().SetInt(StartingBalancePlayerPrefKey, chips);
}

void PlayFabDataSync::InitializeNewSaveGame(Done onDone) {
    // The reset comes before the request so that the upload serialises the new balance. onDone is
    // handed over as the success callback only, so a failed upload does not run it.
    ResetToNewGame();
    UploadPlayerPrefKeys(std::move(onDone), nullptr);
}

void PlayFabDataSync::ApplyMergeChoice(MergeDialogueResult choice,
                                       const GetUserDataResult& cloudResult, Done onDone) {
    // A failed upload is not retried here; the next balance write sends
    // the save again, so the caller goes on either way.
    auto finished = std::make_shared<Done>(std::move(onDone));
    // Both outcomes need the same onDone, so the two callbacks share it through a pointer. The
    // upload answers with just one of them, which keeps onDone to a single call.
    Done onSuccess = [finished] {
        if (*finished) (*finished)();
    };
    Failure onFailure = [finished](const PlayFabError&) {
        if (*finished) (*finished)();
    };
    switch (choice) {
        case MergeDialogueResult::UseCloud:
            // With no cloud save to take over, the device's save stays as it is, and onDone runs
            // at once because no upload follows to run it.
            if (Entry(cloudResult, uploadDictEntryName) == nullptr) {
                context.GetLog().Error(EmptyCloudSaveLog);
                onSuccess();
                return;
            }
            // WriteDownloadedData is not used here because its upload carries no callbacks, while
            // onDone has to wait for the upload's answer.
            StoreCloudValues(DeserializeActualSaveData(cloudResult), true);
            UploadPlayerPrefKeys(onSuccess, onFailure);
            OnLoadedDataFromCloud.Raise();
            return;
        case MergeDialogueResult::UseNewGame:
            ResetToNewGame();
            UploadPlayerPrefKeys(onSuccess, onFailure);
            return;
        case MergeDialogueResult::UseLocal:
            // The device's save wins: the cloud must get it, or the next
            // download would find the same conflict again.
            UploadPlayerPrefKeys(onSuccess, onFailure);
            return;
    }
}

SaveDictionary PlayFabDataSync::DeserializeActualSaveData(const GetUserDataResult& result) {
    const UserDataRecord* save = Entry(result, uploadDictEntryName);
    if (save == nullptr) return {};
    const UserDataRecord* version = Entry(result, uploadBackendVersionName);
    return PlayfabDictionarySerializer::DeserializeJson(save->Value, version ? version->Value : "");
}

bool PlayFabDataSync::AreSavesIdentical(const SaveDictionary& one, const SaveDictionary& two) {
    // With equal sizes and no repeated keys, looking up one side's entries in the other is enough.
    // Values are compared as text, so 1 and 1.0 count as different.
    if (one.Size() != two.Size()) return false;
    for (const auto& [key, value] : one) {
        const std::string* other = two.Find(key);
        if (other == nullptr || *other != value) return false;
    }
    return true;
}

}  // namespace paigow::save
