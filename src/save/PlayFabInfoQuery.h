#pragma once

#include <functional>

#include "engine/DateTime.h"
#include "save/PlayFabError.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// Questions to the cloud service that need no save: its clock. Reached as
// context.Service<save::PlayFabInfoQuery>().
class PlayFabInfoQuery {
public:
    explicit PlayFabInfoQuery(engine::Context& context);

    // The service's time, UTC, to onResult; the service's error to onError.
    void GetServerTime(std::function<void(engine::DateTime)> onResult,
                       std::function<void(const PlayFabError&)> onError);

private:
    engine::Context& context;
};

}  // namespace paigow::save
