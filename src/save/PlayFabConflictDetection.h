#pragma once

#include <string_view>

#include "save/ConflictResult.h"
#include "save/PlayFabResults.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// Classifies a downloaded cloud save against what this device last uploaded.
// Reached as context.Service<save::PlayFabConflictDetection>().
class PlayFabConflictDetection {
public:
    // A cloud save this much older than the device's last upload attempt,
    // though newer in data version, was written elsewhere while this device
    // was playing too.
    static constexpr double ConflictToleranceSeconds = 30;

    explicit PlayFabConflictDetection(engine::Context& context);

    // For the player of the current session.
    ConflictResult CheckForConflict(const GetUserDataResult& result) const;
    // The device's last uploaded data version counts only when it was
    // uploaded for playFabId: a version of another account says nothing
    // about this one's cloud save, and the device's save (that other
    // account's progress) must not silently replace or be replaced by it.
    ConflictResult CheckForConflict(const GetUserDataResult& result,
                                    std::string_view playFabId) const;

private:
    engine::Context& context;
};

}  // namespace paigow::save
