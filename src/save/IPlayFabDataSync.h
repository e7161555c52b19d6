#pragma once

namespace paigow::save {

// The cloud upload of the save, as the balance needs it: start one and do
// not wait for it. Reached as context.Find<save::IPlayFabDataSync>(); with
// none in the context nothing is uploaded.
class IPlayFabDataSync {
public:
    virtual ~IPlayFabDataSync() = default;
    // Uploads the save with neither a success nor a failure callback.
    virtual void UploadPlayerPrefKeys() = 0;
};

}  // namespace paigow::save
