#pragma once

#include <functional>
#include <string_view>

#include "engine/JsonValue.h"
#include "engine/Sequence.h"
#include "engine/SequenceScheduler.h"
#include "save/PlayFabError.h"
#include "save/PlayFabResults.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// How the game calls its server functions: one ExecuteFunction call each,
// and the delayed second try of one that failed, on the global sequence
// runner so that a scene change does not lose it.
class AzureServerBase {
public:
    // A function is tried again this many times before its error is reported.
    static constexpr int MaximumRetries = 20;

    using Success = std::function<void(const ExecuteFunctionResult&)>;
    using Failure = std::function<void(const PlayFabError&)>;

    // The service's result or error, passed on unchanged; no play stream
    // event is asked for.
    static void CallAzureFunction(engine::Context& context, std::string_view functionName,
                                  Success onSuccess, Failure onError,
                                  const engine::JsonValue& functionParameters);
    // Runs action after delay seconds of real time (a paused game still
    // retries), unless stopped first.
    static engine::SequenceHandle RetryAfterSeconds(engine::Context& context, float delay,
                                                    std::function<void()> action);
    // Stops the retry and forgets it; nothing for no handle.
    static void StopRetry(engine::Context& context, engine::SequenceHandle& handle);

private:
    static engine::Sequence AfterDelay(float delay, std::function<void()> action);
};

}  // namespace paigow::save
