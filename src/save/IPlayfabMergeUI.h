#pragma once

#include "engine/Event.h"
#include "save/MergeDialogueResult.h"
#include "save/PlayFabResults.h"

namespace paigow::save {

// The merge dialogue as the account logic sees it: the dialogue itself is a
// screen object above this layer. Reached as
// context.Find<save::IPlayfabMergeUI>(); with none in the context there is
// no one to ask, and the caller keeps the device's save.
class IPlayfabMergeUI {
public:
    virtual ~IPlayfabMergeUI() = default;

    // Raised once per Show with the player's choice; the dialogue hides
    // right after. Subscribe before Show: when there is nothing to choose
    // (the cloud save is empty, or both saves carry the same time stamp)
    // Show raises it at once without showing anything.
    engine::Event<MergeDialogueResult> OnDialogueChoiceMade;

    // Opens the dialogue comparing the device's save with remoteData, the
    // downloaded user data that PlayFabDataSync reported as a conflict.
    virtual void Show(const GetUserDataResult& remoteData) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
};

}  // namespace paigow::save
