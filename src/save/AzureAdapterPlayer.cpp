/*
 * Sends each player function through one shared path, Call, which does the logging, the error
 * counting and the retrying. A public method supplies its own retry state, its log texts and a
 * closure that calls the same method again; Call runs that closure once the delay has passed. The
 * counter returns to zero on success and on giving up. Deleting the account cancels the waiting
 * retries and makes the next error a final one.
 */
#include "save/AzureAdapterPlayer.h"

#include <utility>

#include "engine/Context.h"
#include "engine/Log.h"
#include "save/AzureServerBase.h"
#include "save/PlayFabUserData.h"

namespace paigow::save {

namespace {

engine::JsonValue PlayerParameter(const std::string& playerId) {
    engine::JsonValue parameters = engine::JsonValue::MakeObject();
    parameters.Set(AzureAdapterPlayer::PlayerIdParameter, playerId);
    return parameters;
}

}  // namespace

AzureAdapterPlayer::AzureAdapterPlayer(engine::Context& appContext) : context(appContext) {
    // A deleted account is never called again: a retry still waiting would
    // be the first call after the deletion.
    accountDeleted = engine::ScopedSubscription(context.Service<PlayFabUserData>().OnAccountDeleted,
                                                [this] { StopAllRetries(); });
}

// Tells only of a retry waiting for its delay; while a request is in flight and unanswered its
// handle is empty.
bool AzureAdapterPlayer::HasPendingRetry() const {
    return static_cast<bool>(getPlayerData.pending) ||
           static_cast<bool>(getPurchaseSegment.pending) ||
           static_cast<bool>(deactivateAbandonedAccount.pending);
}

void AzureAdapterPlayer::GetPurchaseSegment(Success onSuccess, Failure onError) {
    // The texts are views of string literals, so the copies of function kept by late callbacks
    // stay valid.
    static constexpr Function function{GetPurchaseSegmentFunction,
                                       "GetPurchaseSegment Error: ", std::nullopt};
    Call(getPurchaseSegment, function,
         PlayerParameter(context.Service<PlayFabUserData>().CurrentPlayfabID()), onSuccess, onError,
         [this, onSuccess, onError] { GetPurchaseSegment(onSuccess, onError); });
}

void AzureAdapterPlayer::GetPlayerData(const std::string& playfabID, Success onSuccess,
                                       Failure onError) {
    static constexpr Function function{GetPlayerDataFunction,
                                       "GetPlayerData Error: ", std::nullopt};
    // The closure keeps the given id, so a retry asks for the same player even if another has
    // logged in since, unlike GetPurchaseSegment.
    Call(getPlayerData, function, PlayerParameter(playfabID), onSuccess, onError,
         [this, playfabID, onSuccess, onError] { GetPlayerData(playfabID, onSuccess, onError); });
}

void AzureAdapterPlayer::DeactivateAbandonedAccount(const std::string& oldPlayfabID,
                                                    Success onSuccess, Failure onError) {
    static constexpr Function function{
        DeactivateAbandonedAccountFunction,
        "DeactivateAbandonedAccount Error: ", "DeactivateAbandonedAccount result = "};
    Call(deactivateAbandonedAccount, function, PlayerParameter(oldPlayfabID), onSuccess, onError,
         [this, oldPlayfabID, onSuccess, onError] {
             DeactivateAbandonedAccount(oldPlayfabID, onSuccess, onError);
         });
}

void AzureAdapterPlayer::Call(Retrying& state, const Function& function,
                              const engine::JsonValue& parameters, Success onSuccess,
                              Failure onError, std::function<void()> again) {
    // Cancels a retry left by an earlier call. When the retry itself leads here, its handle has
    // already been emptied and nothing is stopped.
    AzureServerBase::StopRetry(context, state.pending);
    std::weak_ptr<int> alive = lifetime;
    AzureServerBase::CallAzureFunction(
        context, function.name,
        [this, alive, &state, function, onSuccess](const ExecuteFunctionResult& result) {
            // state refers to a member of this object, so this test must come before any use of
            // it.
            if (alive.expired()) return;
            state.counter = 0;
            if (function.successPrefix)
                context.GetLog().Info(std::string(*function.successPrefix) + result.FunctionResult);
            if (onSuccess) onSuccess(result.FunctionResult);
        },
        [this, alive, &state, function, onError, again](const PlayFabError& error) {
            if (alive.expired()) return;
            context.GetLog().Error(std::string(function.errorPrefix) + error.ErrorMessage);
            ++state.counter;
            // With a maximum of 20, errors 1 to 20 each schedule another try and the 21st is
            // reported. The reset lets the next call start again at a delay of one second.
            if (state.counter > AzureServerBase::MaximumRetries ||
                context.Service<PlayFabUserData>().AccountDeleted()) {
                state.counter = 0;
                if (onError) onError(error);
                return;
            }
            // The error count doubles as the delay in seconds. The handle is kept so that a new
            // call or the account's deletion can stop the wait.
            state.pending = AzureServerBase::RetryAfterSeconds(
                context, static_cast<float>(state.counter), [alive, &state, again] {
                    if (alive.expired()) return;
                    // This retry is running: it is no longer one to stop.
                    state.pending = {};
                    again();
                });
        },
        parameters);
}

// The callbacks of a cancelled retry are dropped: neither success nor failure is reported for it.
void AzureAdapterPlayer::StopAllRetries() {
    AzureServerBase::StopRetry(context, getPlayerData.pending);
    AzureServerBase::StopRetry(context, getPurchaseSegment.pending);
    AzureServerBase::StopRetry(context, deactivateAbandonedAccount.pending);
}

}  // namespace paigow::save
