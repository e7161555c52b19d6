#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/JsonValue.h"
#include "engine/SequenceScheduler.h"
#include "save/PlayFabError.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// The server functions that decide for the player, each retried with a
// growing delay: 1 s after the first error, 2 s after the second, up to
// AzureServerBase::MaximumRetries s, then reported. A function's pending
// retry and its count of errors are shared by every call of it; a new call
// replaces the retry still waiting but keeps the count. Once the account is
// deleted no retry is left waiting. Reached as
// context.Service<save::AzureAdapterPlayer>().
class AzureAdapterPlayer {
public:
    static constexpr std::string_view PlayerIdParameter = "playerID";
    static constexpr std::string_view GetPurchaseSegmentFunction = "GetPurchaseSegment";
    static constexpr std::string_view GetPlayerDataFunction = "GetPlayerData";
    static constexpr std::string_view DeactivateAbandonedAccountFunction =
        "DeactivateAbandonedAccount";

    // The function's result as text.
    using Success = std::function<void(const std::string& result)>;
    using Failure = std::function<void(const PlayFabError&)>;

    explicit AzureAdapterPlayer(engine::Context& context);
    AzureAdapterPlayer(const AzureAdapterPlayer&) = delete;
    AzureAdapterPlayer& operator=(const AzureAdapterPlayer&) = delete;

    // For the player logged in last (PlayFabUserData's CurrentPlayfabID, read
    // again at every try).
    void GetPurchaseSegment(Success onSuccess, Failure onError);
    void GetPlayerData(const std::string& playfabID, Success onSuccess, Failure onError);
    void DeactivateAbandonedAccount(const std::string& oldPlayfabID, Success onSuccess,
                                    Failure onError);

    int retryCounterGetPlayerData() const { return getPlayerData.counter; }
    int retryCounterGetPurchaseSegment() const { return getPurchaseSegment.counter; }
    int retryCounterDeactivateAbandonedAccount() const {
        return deactivateAbandonedAccount.counter;
    }
    bool HasPendingRetry() const;

private:
    // One function's shared retry state.
    struct Retrying {
        engine::SequenceHandle pending;
        int counter = 0;
    };
    struct Function {
        std::string_view name;
        std::string_view errorPrefix;
        // The success line's start; none where nothing is logged.
        std::optional<std::string_view> successPrefix;
    };

    void Call(Retrying& state, const Function& function, const engine::JsonValue& parameters,
              Success onSuccess, Failure onError, std::function<void()> again);
    void StopAllRetries();

    engine::Context& context;
    Retrying getPlayerData;
    Retrying getPurchaseSegment;
    Retrying deactivateAbandonedAccount;
    engine::ScopedSubscription accountDeleted;
    // Lets late answers see that this object is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::save
