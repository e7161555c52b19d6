/*
 * Hands server function calls to PlayFabClientAPI and runs delayed actions as a coroutine on the
 * global sequence runner. The handle that RetryAfterSeconds returns is what StopRetry needs to
 * cancel the wait.
 */
#include "save/AzureServerBase.h"

#include <utility>

#include "engine/Context.h"
#include "engine/SequenceRunner.h"
#include "save/PlayFabClientAPI.h"

namespace paigow::save {

void AzureServerBase::CallAzureFunction(engine::Context& context, std::string_view functionName,
                                        Success onSuccess, Failure onError,
                                        const engine::JsonValue& functionParameters) {
    // A null value becomes an empty object, so the request carries {} and not null.
    const engine::JsonValue parameters =
        functionParameters.IsNull() ? engine::JsonValue::MakeObject() : functionParameters;
    context.Service<PlayFabClientAPI>().ExecuteFunction(functionName, parameters.Dump(),
                                                        std::move(onSuccess), std::move(onError));
}

engine::SequenceHandle AzureServerBase::RetryAfterSeconds(engine::Context& context, float delay,
                                                          std::function<void()> action) {
    return engine::SequenceRunner::StartGlobalSequence(context,
                                                       AfterDelay(delay, std::move(action)));
}

void AzureServerBase::StopRetry(engine::Context& context, engine::SequenceHandle& handle) {
    if (handle) engine::SequenceRunner::StopGlobalSequence(context, handle);
    handle = {};
}

// The action is taken by value because the coroutine is suspended past the caller's return and
// must own what it will run.
engine::Sequence AzureServerBase::AfterDelay(float delay, std::function<void()> action) {
    co_await engine::SecondsRealtime{delay};
    action();
}

}  // namespace paigow::save
