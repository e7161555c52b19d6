/*
 * Reads or removes one key of the player's cloud user data and hands the outcome to callbacks. The
 * gift and offer methods pick the key and pass on to GrabEvent or DeleteGrabEvent, which turn the
 * service's result into one plain string. No request state is kept here, so holding back
 * overlapping calls is up to the caller.
 */
#include "economy/liveops/GrabPlayfabEvent.h"

#include <map>
#include <optional>
#include <utility>

#include "engine/Context.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabError.h"
#include "save/PlayFabResults.h"

namespace paigow::economy {

GrabPlayfabEvent::GrabPlayfabEvent(engine::Context& runContext) : context(runContext) {}

void GrabPlayfabEvent::GrabEvent(std::string_view keyString, OnResult onResult, OnError onError) {
    // The callback looks the key up when the answer comes, and the caller's view might no longer
    // be valid by then, so the text is copied.
    const std::string key(keyString);
    context.Service<save::PlayFabClientAPI>().GetUserData(
        key,
        [key, onResult = std::move(onResult)](const save::GetUserDataResult& result) {
            if (!onResult) return;
            const auto found = result.Data.find(key);
            // An absent key and an empty value look the same to the caller: an empty string.
            onResult(found == result.Data.end() ? std::string() : found->second.Value);
        },
        [onError = std::move(onError)](const save::PlayFabError& error) {
            if (onError) onError(error);
        });
}

void GrabPlayfabEvent::GrabEventFreeCoins(OnResult onResult, OnError onError) {
    GrabEvent(FreeCoinsKey, std::move(onResult), std::move(onError));
}

void GrabPlayfabEvent::GrabEventSpecialOffer(OnResult onResult, OnError onError) {
    GrabEvent(SpecialOfferKey, std::move(onResult), std::move(onError));
}

void GrabPlayfabEvent::DeleteGrabEvent(std::string_view keyString, OnResult onSuccess,
                                       OnError onError) {
    const std::string key(keyString);
    // No read first: the removal itself says what it took, so an event that
    // changed since the last read is neither lost nor paid twice.
    context.Service<save::PlayFabClientAPI>().UpdateUserData(
        {{key, std::nullopt}},
        [key, onSuccess = std::move(onSuccess)](const save::UpdateUserDataResult& result) {
            if (!onSuccess) return;
            // Consumed holds what this call removed. If the key is not in it there was nothing
            // left to take, which is reported as a success with an empty string, not as an error.
            const auto taken = result.Consumed.find(key);
            onSuccess(taken == result.Consumed.end() ? std::string() : taken->second);
        },
        [onError = std::move(onError)](const save::PlayFabError& error) {
            if (onError) onError(error);
        });
}

void GrabPlayfabEvent::DeleteGrabEventFreeCoins(OnResult onSuccess, OnError onError) {
    DeleteGrabEvent(FreeCoinsKey, std::move(onSuccess), std::move(onError));
}

void GrabPlayfabEvent::DeleteGrabEventSpecialOffer(OnResult onSuccess, OnError onError) {
    DeleteGrabEvent(SpecialOfferKey, std::move(onSuccess), std::move(onError));
}

}  // namespace paigow::economy
