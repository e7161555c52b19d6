/*
 * Asks the cloud service for its time and hands it on marked as UTC. The callbacks do not use the
 * query object, so it may be gone when the answer comes, but both must be set, since they are
 * called without a test.
 */
#include "save/PlayFabInfoQuery.h"

#include <utility>

#include "engine/Context.h"
#include "save/PlayFabClientAPI.h"

namespace paigow::save {

PlayFabInfoQuery::PlayFabInfoQuery(engine::Context& runContext) : context(runContext) {}

void PlayFabInfoQuery::GetServerTime(std::function<void(engine::DateTime)> onResult,
                                     std::function<void(const PlayFabError&)> onError) {
    context.Service<PlayFabClientAPI>().GetTime(
        [onResult = std::move(onResult)](const engine::DateTime& time) {
            onResult(time.WithKind(engine::DateTime::Kind::Utc));
        },
        [onError = std::move(onError)](const PlayFabError& error) { onError(error); });
}

}  // namespace paigow::save
