/*
 * Runs the account deletion as a chain of asynchronous calls: the server function that flags the
 * account, then the unlink steps one after another, then the local cleanup and the report to the
 * caller. Each answer triggers the next call. An error in the first call ends the run before
 * anything is unlinked, while an error in an unlink step only moves the chain on. The deleting
 * flag and the stored callback span the whole run, and Finish clears both.
 */
#include "save/AccountDeletion.h"

#include <utility>

#include "engine/Context.h"
#include "engine/CredentialStore.h"
#include "engine/JsonValue.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "save/AzureAdapterPlayer.h"
#include "save/AzureServerBase.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabUserData.h"
#include "save/PlayerPrefKeysNotSync.h"

namespace paigow::save {

AccountDeletion::AccountDeletion(engine::Context& appContext) : context(appContext) {}

bool AccountDeletion::Start(std::function<void(Outcome)> onFinished) {
    if (deleting || context.Service<PlayFabUserData>().AccountDeleted()) return false;
    // Set, like the callback, before the call goes out, so that an answer finds both in place
    // however soon it comes.
    deleting = true;
    finished = std::move(onFinished);
    engine::JsonValue parameters = engine::JsonValue::MakeObject();
    parameters.Set(AzureAdapterPlayer::PlayerIdParameter,
                   context.Service<PlayFabUserData>().CurrentPlayfabID());
    // The callbacks hold a weak reference that expires with this object's lifetime member, and
    // each tests it before it touches this.
    std::weak_ptr<int> alive = lifetime;
    AzureServerBase::CallAzureFunction(
        context, FunctionName,
        [this, alive](const ExecuteFunctionResult& result) {
            if (alive.expired()) return;
            const engine::Log& log = context.GetLog();
            log.Info("The " + result.FunctionName + " function took " +
                     std::to_string(result.ExecutionTimeMilliseconds) + " to complete");
            log.Info("Result: " + result.FunctionResult);
            Unlink(Step::UnlinkAndroidDeviceID, 1);
        },
        [this, alive](const PlayFabError& error) {
            if (alive.expired()) return;
            context.GetLog().Error(std::string(FlagFailedLog) + error.Report());
            Finish(Outcome::FlagFailed);
        },
        parameters);
    return true;
}

// tries is the number of the request about to go out, counted from 1. Successes on tries 1 to 3
// repeat a step and one on try 4 moves on; the Facebook step is sent once.
void AccountDeletion::Unlink(Step step, int tries) {
    std::weak_ptr<int> alive = lifetime;
    auto next = [this, alive, step] {
        if (alive.expired()) return;
        if (step == Step::UnlinkFacebookAccount) {
            ForgetTheAccount();
            Finish(Outcome::Deleted);
            return;
        }
        // Relies on the enumerators being consecutive and on Facebook being the last, which the
        // test above ends on. A step added after it would not be reached.
        Unlink(static_cast<Step>(static_cast<int>(step) + 1), 1);
    };
    SendUnlink(
        step,
        [this, alive, step, tries, next](const EmptyResult&) {
            if (alive.expired()) return;
            // Another identity of this kind may be left: ask again, within
            // the step's share of tries. The last step ends the chain.
            if (step != Step::UnlinkFacebookAccount && tries < MaximumTriesPerStep) {
                Unlink(step, tries + 1);
            } else {
                next();
            }
        },
        [next](const PlayFabError&) { next(); });
}

void AccountDeletion::SendUnlink(Step step, std::function<void(const EmptyResult&)> onSuccess,
                                 std::function<void(const PlayFabError&)> onError) {
    auto& api = context.Service<PlayFabClientAPI>();
    switch (step) {
        case Step::UnlinkAndroidDeviceID:
            // No id: the device the session logged in with.
            api.UnlinkAndroidDeviceID("", std::move(onSuccess), std::move(onError));
            return;
        case Step::UnlinkIOSDeviceID:
            api.UnlinkIOSDeviceID("", std::move(onSuccess), std::move(onError));
            return;
        case Step::UnlinkApple:
            api.UnlinkApple(std::move(onSuccess), std::move(onError));
            return;
        case Step::UnlinkFacebookAccount:
            api.UnlinkFacebookAccount(std::move(onSuccess), std::move(onError));
            return;
    }
}

// Must wait until the last unlink has been answered, because the unlink calls go through the same
// client whose credentials are dropped here.
void AccountDeletion::ForgetTheAccount() {
    context.Service<PlayFabClientAPI>().ForgetAllCredentials();
    engine::CredentialStore& credentials = context.Credentials();
    for (std::string_view name : SignInCredentials) credentials.Remove(name);
    engine::KeyValueStore& store = context.Store();
    store.DeleteKey(PlayerPrefKeysNotSync::APPLE_SIGN_IN_USER_ID);
    store.DeleteKey(PlayerPrefKeysNotSync::APPLE_SIGN_MAIL);
    context.Service<GlobalsAccessor>().SetFacebookLogged(false);
    // Last: its event stops the internet watch and every retry.
    context.Service<PlayFabUserData>().SetAccountDeleted(true);
}

void AccountDeletion::Finish(Outcome outcome) {
    deleting = false;
    // The callback is moved out before it runs, so it may call Start again without its successor
    // being wiped. An empty callback is allowed.
    auto onFinished = std::exchange(finished, {});
    if (onFinished) onFinished(outcome);
}

}  // namespace paigow::save
