#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.h"
#include "engine/Event.h"
#include "engine/JsonValue.h"
#include "save/CloudTransport.h"
#include "save/PlayFabError.h"
#include "save/PlayFabResults.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// The game's cloud calls: one method per call, each answered through its
// success or its failure callback, exactly once, on the main thread. Holds
// the session of the last login. Reached as
// context.Service<save::PlayFabClientAPI>(); the calls travel over the
// context's CloudTransport, and without one every call fails with
// ConnectionError. Nothing here retries: callers decide.
class PlayFabClientAPI {
public:
    template <typename Result>
    using Success = std::function<void(const Result&)>;
    using Failure = std::function<void(const PlayFabError&)>;

    explicit PlayFabClientAPI(engine::Context& context);

    // Raised when the service answers that the session is no longer valid
    // (NotAuthenticated): the session is forgotten first, so that
    // IsClientLoggedIn is false and the login can run again.
    engine::Event<> OnSessionExpired;

    // The three logins create the account when there is none and ask for the
    // account info and the profile with its creation date and locations. A
    // successful login keeps its session for the calls below.
    void LoginWithAndroidDeviceID(std::string_view deviceId, std::string_view deviceModel,
                                  Success<LoginResult> onSuccess, Failure onError);
    void LoginWithFacebook(std::string_view accessToken, Success<LoginResult> onSuccess,
                           Failure onError);
    void LoginWithApple(std::string_view identityToken, Success<LoginResult> onSuccess,
                        Failure onError);

    void LinkFacebookAccount(std::string_view accessToken, Success<EmptyResult> onSuccess,
                             Failure onError);
    void LinkApple(std::string_view identityToken, Success<EmptyResult> onSuccess, Failure onError);
    void LinkAndroidDeviceID(std::string_view deviceId, std::string_view deviceModel,
                             Success<EmptyResult> onSuccess, Failure onError);
    void LinkIOSDeviceID(std::string_view deviceId, Success<EmptyResult> onSuccess,
                         Failure onError);
    void UnlinkAndroidDeviceID(std::string_view deviceId, Success<EmptyResult> onSuccess,
                               Failure onError);
    void UnlinkIOSDeviceID(std::string_view deviceId, Success<EmptyResult> onSuccess,
                           Failure onError);
    void UnlinkApple(Success<EmptyResult> onSuccess, Failure onError);
    void UnlinkFacebookAccount(Success<EmptyResult> onSuccess, Failure onError);

    // Local logout: the session is dropped; nothing is sent.
    void ForgetAllCredentials();
    bool IsClientLoggedIn() const;
    // The player of the current session; empty when logged out.
    const std::string& LoggedInPlayFabId() const;

    // All of the player's user data, or only key.
    void GetUserData(std::optional<std::string_view> key, Success<GetUserDataResult> onSuccess,
                     Failure onError);
    // A key mapped to no value is deleted.
    void UpdateUserData(const std::map<std::string, std::optional<std::string>>& data,
                        Success<UpdateUserDataResult> onSuccess, Failure onError);
    void GetTitleData(Success<GetTitleDataResult> onSuccess, Failure onError);
    // The service's clock, UTC; needs no login.
    void GetTime(Success<engine::DateTime> onSuccess, Failure onError);
    void GetAccountInfo(Success<UserAccountInfo> onSuccess, Failure onError);
    // Answers the display name as stored.
    void UpdateUserTitleDisplayName(std::string_view displayName, Success<std::string> onSuccess,
                                    Failure onError);
    void ValidateGooglePlayPurchase(std::string_view currencyCode, int priceCents,
                                    std::string_view receiptJson, std::string_view signature,
                                    Success<EmptyResult> onSuccess, Failure onError);
    void ValidateAmazonIAPReceipt(std::string_view currencyCode, int priceCents,
                                  std::string_view receiptId, std::string_view userId,
                                  Success<EmptyResult> onSuccess, Failure onError);
    // The test store's purchase of productId, signed for the session's player.
    void SignSandboxPurchase(std::string_view productId, Success<SandboxPurchaseResult> onSuccess,
                             Failure onError);
    // parameterJson: the function's parameter object as JSON text. No play
    // stream event is asked for.
    void ExecuteFunction(std::string_view functionName, std::string_view parameterJson,
                         Success<ExecuteFunctionResult> onSuccess, Failure onError);

private:
    enum class Access { Anyone, Session };
    // Reads a success's data and hands the result to the caller; returns the
    // error instead when the data is not what the call answers.
    using DataReader =
        std::function<std::optional<PlayFabError>(const engine::JsonValue& data, int httpCode)>;
    struct Outgoing {
        std::string_view call;
        Access access = Access::Session;
        engine::JsonValue body;
        // What the call carries that no report may show (tokens, device ids).
        std::vector<std::string> secrets;
    };

    void Send(Outgoing outgoing, DataReader read, Failure onError);
    void Receive(const CloudTransport::Answer& answer, const std::string& ticketSent,
                 const std::vector<std::string>& secrets, const DataReader& read,
                 const Failure& onError);
    void Login(std::string_view call, engine::JsonValue body, std::string secret,
               Success<LoginResult> onSuccess, Failure onError);
    // Fails a call that was never sent, on a later frame like any answer.
    void FailLater(Failure onError, PlayFabError error);

    engine::Context& context;
    std::string sessionTicket;
    std::string playFabId;
    // Answers that arrive after this object is gone are dropped.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::save
