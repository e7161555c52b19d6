/*
 * Fetches the player's purchase segment from a server function and keeps it in the key-value store
 * under its name. GetPurchaseSegment drops any waiting retry and calls the server; an answer goes
 * to TakeResult, an error to Retry, which calls again after a growing delay until the attempts are
 * used up. The debug flag is checked both before a request and when its answer arrives, so a
 * developer's choice is not overwritten by a late reply.
 */
#include "economy/titledata/PlayFabSegments.h"

#include <array>
#include <utility>

#include "engine/Context.h"
#include "engine/JsonValue.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/SequenceRunner.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabUserData.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::economy {

namespace {

constexpr std::string_view SegmentKey = save::PlayerPrefKeys::LOCAL_PURCHASE_SEGMENT;

// In the order they are compared: the longer names first.
constexpr std::array<PurchaseSegment, 5> NamedSegments{
    PurchaseSegment::MegaWhale, PurchaseSegment::SuperWhale, PurchaseSegment::Whale,
    PurchaseSegment::SuperMinnow, PurchaseSegment::Minnow};

// Gives an unusable answer the same error type as a failed call, so callers need only one failure
// callback.
save::PlayFabError MalformedAnswer(std::string message) {
    save::PlayFabError error;
    error.Error = save::PlayFabErrorCode::UnknownError;
    error.ErrorMessage = std::move(message);
    return error;
}

}  // namespace

// Starts from the stored segment, so the field is meaningful before the first fetch.
PlayFabSegments::PlayFabSegments(engine::Context& appContext) : context(appContext) {
    ServerPurchaseSegment = static_cast<int>(CurrentPurchaseSegment());
}

PurchaseSegment PlayFabSegments::CurrentPurchaseSegment() const {
    return StringToPurchaseSegment(context.Store().GetString(SegmentKey, ""));
}

void PlayFabSegments::SetCurrentPurchaseSegment(PurchaseSegment segment) {
    context.Store().SetString(SegmentKey, NameOf(segment));
}

// StopRetry cancels a call not yet made; the flag makes the callbacks ignore one already under
// way.
void PlayFabSegments::SetPurchaseSegmentFromDebugMenu(PurchaseSegment segment) {
    SetCurrentPurchaseSegment(segment);
    SetPurchaseSegmentByDebug = true;
    StopRetry();
}

// Compares with NameOf, the same names that are written to the store, so a stored segment reads
// back as itself. NonSpender needs no entry in the list because it is the fallback.
PurchaseSegment PlayFabSegments::StringToPurchaseSegment(std::string_view text) {
    for (PurchaseSegment segment : NamedSegments) {
        if (text == NameOf(segment)) return segment;
    }
    return PurchaseSegment::NonSpender;
}

std::string_view PlayFabSegments::NameOf(PurchaseSegment segment) {
    switch (segment) {
        case PurchaseSegment::Minnow:
            return "Minnow";
        case PurchaseSegment::SuperMinnow:
            return "SuperMinnow";
        case PurchaseSegment::Whale:
            return "Whale";
        case PurchaseSegment::SuperWhale:
            return "SuperWhale";
        case PurchaseSegment::MegaWhale:
            return "MegaWhale";
        case PurchaseSegment::NonSpender:
            break;
    }
    return "NonSpender";
}

// While the debug flag is set, neither callback is called.
void PlayFabSegments::GetPurchaseSegment(Success onSuccess, Failure onError) {
    if (SetPurchaseSegmentByDebug) return;
    // A new fetch replaces a retry still waiting; the count of failures stays.
    StopRetry();
    CallServer(std::move(onSuccess), std::move(onError));
}

void PlayFabSegments::CallServer(Success onSuccess, Failure onError) {
    context.GetLog().Info(FetchLog);
    engine::JsonValue parameters = engine::JsonValue::MakeObject();
    parameters.Set(PlayerIdParameter, context.Service<save::PlayFabUserData>().CurrentPlayfabID());
    std::weak_ptr<int> alive = lifetime;
    context.Service<save::PlayFabClientAPI>().ExecuteFunction(
        FunctionName, parameters.Dump(),
        [this, alive, onSuccess, onError](const save::ExecuteFunctionResult& result) {
            // The lifetime check must come first, because the flag is a member of the object that
            // may be gone.
            if (alive.expired() || SetPurchaseSegmentByDebug) return;
            // Any answer ends the run of failures, even one TakeResult rejects; a malformed answer
            // is reported at once and not retried.
            retryCounter = 0;
            TakeResult(result, onSuccess, onError);
        },
        [this, alive, onSuccess, onError](const save::PlayFabError& error) {
            if (alive.expired() || SetPurchaseSegmentByDebug) return;
            Retry(error, onSuccess, onError);
        });
}

// Checks the whole answer before changing anything. The store, the first-purchase flag and
// ServerPurchaseSegment are then updated ahead of the event, so its handlers read the new segment;
// onSuccess comes last.
void PlayFabSegments::TakeResult(const save::ExecuteFunctionResult& result,
                                 const Success& onSuccess, const Failure& onError) {
    const std::optional<engine::JsonValue> answer = engine::JsonValue::Parse(result.FunctionResult);
    if (!answer || !answer->IsObject()) {
        Fail(MalformedAnswer("the segment answer is not a JSON object"), onError);
        return;
    }
    // An answer without a segment's text says nothing of the player: taken as
    // NonSpender it would undo a segment paid for.
    const engine::JsonValue& field = (*answer)[SegmentField];
    if (!field.IsString()) {
        Fail(MalformedAnswer("the segment answer has no text \"segment\""), onError);
        return;
    }
    const std::string text = field.AsString();
    const PurchaseSegment segment = StringToPurchaseSegment(text);
    SetCurrentPurchaseSegment(segment);
    // A player who paid on another device sees no first-purchase offers here.
    if (segment != PurchaseSegment::NonSpender)
        context.Service<save::GlobalsAccessor>().SetFirstPurchaseDone(true);
    ServerPurchaseSegment = static_cast<int>(segment);
    context.GetLog().Info(std::string(SegmentLog) + std::string(NameOf(segment)));
    OnPurchaseSegmentChanged.Raise();
    if (onSuccess) onSuccess(text);
}

// The counter is both the number of failures and the next delay. Failures 1, 2 and 3 wait 1, 2 and
// 3 seconds; the fourth exceeds MaximumRetries, resets the counter for later fetches and reports
// its error.
void PlayFabSegments::Retry(const save::PlayFabError& error, Success onSuccess, Failure onError) {
    ++retryCounter;
    if (retryCounter > MaximumRetries) {
        retryCounter = 0;
        Fail(error, onError);
        return;
    }
    pendingRetry = engine::SequenceRunner::StartGlobalSequence(
        context,
        RetryAfter(static_cast<float>(retryCounter), std::move(onSuccess), std::move(onError)));
}

// The callbacks are taken by value so that they live in the coroutine across the wait.
engine::Sequence PlayFabSegments::RetryAfter(float seconds, Success onSuccess, Failure onError) {
    co_await engine::SecondsRealtime{seconds};
    // Cleared before the call, because a failure may store a new retry handle that clearing
    // afterwards would lose.
    pendingRetry = {};
    CallServer(std::move(onSuccess), std::move(onError));
}

// Does no more than reset the handle when no retry is waiting.
void PlayFabSegments::StopRetry() {
    if (pendingRetry) engine::SequenceRunner::StopGlobalSequence(context, pendingRetry);
    pendingRetry = {};
}

// The stored segment is left as it was.
void PlayFabSegments::Fail(const save::PlayFabError& error, const Failure& onError) {
    if (onError) onError(error);
    context.GetLog().Error(std::string(FailedLog) + error.Report());
}

}  // namespace paigow::economy
