#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "save/IPlayFabDataSync.h"
#include "save/MergeDialogueResult.h"
#include "save/PlayFabError.h"
#include "save/PlayFabResults.h"
#include "save/PlayfabDictionarySerializer.h"
#include "save/SaveDictionary.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// Copies the player's save to the cloud account's user data and back.
// Provided as the context's IPlayFabDataSync (see ProvideTo), so that every
// balance write uploads; reached as context.Service<save::PlayFabDataSync>().
//
// One upload is under way at a time: asking for one while another is being
// serialised or sent lets that one finish and then sends a single fresh
// upload for every request that came meanwhile, so the cloud always ends
// with the latest save and answers can never land out of order.
class PlayFabDataSync final : public IPlayFabDataSync {
public:
    // The cloud record.
    static constexpr std::string_view uploadDictEntryName = "SaveData";
    static constexpr std::string_view LastSavedDictEntryName = "LastSaved";
    static constexpr std::string_view uploadBackendVersionName = "backend_version";
    static constexpr std::string_view backendVersion = PlayfabDictionarySerializer::BackendVersion;
    // Device-only bookkeeping.
    static constexpr std::string_view LastSavedSaveKey = "LastSaved";
    static constexpr std::string_view LastUploadedDataVersionSaveKey =
        "LastUploadedDataVersionSaveKey";
    // The account the last uploaded data version belongs to.
    static constexpr std::string_view LastUploadedPlayFabIdSaveKey = "LastUploadedPlayFabIdSaveKey";
    // The chips of a new save as the title data last set them, kept on this
    // device so that they stay in force across restarts and offline play.
    static constexpr std::string_view StartingBalancePlayerPrefKey = "StartingBalancePlayerPrefKey";
    // Until title data says otherwise.
    static constexpr double DefaultStartingBalance = 400000;

    static constexpr std::string_view NotLoggedInUploadMessage =
        "Tried to upload player prefs, but user is not logged in.";
    static constexpr std::string_view NotLoggedInDownloadMessage =
        "Tried to download player prefs, but user is not logged in.";
    static constexpr std::string_view UploadErrorLog = "Error while uploading data to playfab.";
    static constexpr std::string_view EmptyCloudSaveLog =
        "Tried to override local save with empty data. Aborting.";

    using Done = std::function<void()>;
    using Failure = std::function<void(const PlayFabError&)>;
    using OnConflict = std::function<void(const GetUserDataResult&)>;

    explicit PlayFabDataSync(engine::Context& context);
    ~PlayFabDataSync() override;
    PlayFabDataSync(const PlayFabDataSync&) = delete;
    PlayFabDataSync& operator=(const PlayFabDataSync&) = delete;

    // Makes the context's sync this one, so balance writes upload.
    static PlayFabDataSync& ProvideTo(engine::Context& context);

    // After cloud values have been written into the store.
    engine::Event<> OnLoadedDataFromCloud;

    // The chips a new save game starts with: the cached title-data value,
    // read from the store on every use.
    double StartingBalance() const;
    void SetStartingBalance(std::int32_t chips);

    // The stamp "yyyy-MM-ddTHH:mm:ssZ" in UTC, so that devices in other
    // zones, and this one after a zone change, compare the same instants.
    static std::string UtcStamp(engine::DateTime utc);

    void UploadPlayerPrefKeys() override;
    // Both callbacks optional; one of them runs once.
    void UploadPlayerPrefKeys(Done onSuccess, Failure onFailure);
    // True from a request until its upload, and those coalesced behind it,
    // have been answered.
    bool IsUploading() const { return inFlight; }

    // Exactly one of the four callbacks runs (when given). Logged out, the
    // failure runs at once with NotLoggedIn.
    void DownloadPlayerPrefKeys(Done onSuccess, Done onNoDataToDownload, OnConflict onConflict,
                                Failure onFailure, bool forceMerge = false);

    void WriteDownloadedData(const GetUserDataResult& result, bool isResolvingConflict);
    void SolveConflictWithCloudSave(const GetUserDataResult& cloudResult);
    void InitializeNewSaveGame(Done onDone);
    // Carries out the player's choice in the merge dialogue so that the
    // device and the cloud hold the same save afterwards; onDone runs once,
    // when the cloud has it (or the upload failed and the next one will).
    void ApplyMergeChoice(MergeDialogueResult choice, const GetUserDataResult& cloudResult,
                          Done onDone);

    static SaveDictionary DeserializeActualSaveData(const GetUserDataResult& result);
    static bool AreSavesIdentical(const SaveDictionary& one, const SaveDictionary& two);

private:
    struct Waiter {
        Done onSuccess;
        Failure onFailure;
    };

    void StartUpload();
    void SendUpload(const SaveDictionary& save, const std::string& stamp);
    void FinishUpload(const PlayFabError* error);
    void ResetToNewGame();
    void HandleDownload(const GetUserDataResult& result, Done onSuccess, Done onNoDataToDownload,
                        OnConflict onConflict, bool forceMerge);
    void StoreCloudValues(const SaveDictionary& cloud, bool isResolvingConflict);

    engine::Context& context;
    bool inFlight = false;
    std::vector<Waiter> current;
    std::vector<Waiter> queued;
    bool uploadQueued = false;
    // Lets late answers see that this object is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::save
