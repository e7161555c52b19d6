/*
 * Turns cloud calls into requests for the transport and their answers into callbacks. A call
 * method builds a JSON body and a reader for the result, then passes both to Send, which checks
 * the account, the session and the transport before anything leaves. The answer goes to Receive,
 * which opens the envelope and either lets the reader run the success callback or reports a
 * failure stripped of secrets. Login calls store the session ticket that Session calls need, so a
 * login has to be answered first. Refusals made on the device go through FailLater.
 */
#include "save/PlayFabClientAPI.h"

#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/MainThreadQueue.h"
#include "save/PlayFabAnswer.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::save {

namespace {

using engine::JsonValue;

constexpr std::string_view Hidden = "[hidden]";
// Shorter texts are left alone: hiding a one-letter device id would blot out
// every such letter of the message.
constexpr std::size_t ShortestSecret = 4;

// The service never echoes what a call carried, but a report is written to
// the log: whatever the answer says, no ticket, token or device id of this
// call gets that far.
void Redact(std::string& text, const std::vector<std::string>& secrets) {
    // The search goes on behind the marker just written. With the secret "abcd" in "id abcd x",
    // the match at 3 gives "id [hidden] x" and the next search starts at 3 + 8 = 11. Starting
    // again at the match would never end for a secret such as "hidden", which the marker itself
    // contains.
    for (const std::string& secret : secrets) {
        // This also skips empty entries, which do occur: Send adds an empty ticket for calls that
        // need no session, and an unlink may have no device id. An empty text is found at every
        // position, so the loop below would insert markers without end.
        if (secret.size() < ShortestSecret) continue;
        for (std::size_t at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at + Hidden.size())) {
            text.replace(at, secret.size(), Hidden);
        }
    }
}

// A reader of one kind of result: hands it to the caller, or fails the call
// when the data does not hold it.
template <typename Result, typename Read>
std::function<std::optional<PlayFabError>(const JsonValue&, int)> Deliver(
    std::string_view call, PlayFabClientAPI::Success<Result> onSuccess, Read read) {
    // The reader runs when the answer arrives, long after the call method may have returned, so it
    // owns a copy of the name instead of the string_view.
    return [call = std::string(call), onSuccess = std::move(onSuccess), read](
               const JsonValue& data, int httpCode) -> std::optional<PlayFabError> {
        std::optional<Result> result = read(data);
        // The data is checked before the callback is looked at, so an unreadable answer fails the
        // call even when the caller gave no success callback.
        if (!result) return PlayFabAnswer::Malformed(httpCode, "unreadable " + call + " result");
        // The result is a local of this reader: a callback that wants to keep it has to copy it.
        if (onSuccess) onSuccess(*result);
        return std::nullopt;
    };
}

// For calls whose success says nothing beyond having worked. The data is ignored, so the reader
// itself cannot fail; only an error found while opening the envelope leads to the failure
// callback.
std::function<std::optional<PlayFabError>(const JsonValue&, int)> Completion(
    std::string_view call, PlayFabClientAPI::Success<EmptyResult> onSuccess) {
    return Deliver<EmptyResult>(call, std::move(onSuccess),
                                [](const JsonValue&) { return std::optional(EmptyResult{}); });
}

JsonValue InfoRequest() {
    JsonValue constraints;
    constraints.Set("ShowCreated", true).Set("ShowLocations", true);
    JsonValue info;
    info.Set("GetUserAccountInfo", true)
        .Set("GetPlayerProfile", true)
        .Set("ProfileConstraints", constraints);
    return info;
}

// The part the three logins share. Each adds its own credential fields on top before handing the
// body to Login.
JsonValue LoginBody() {
    JsonValue body;
    body.Set("CreateAccount", true).Set("InfoRequestParameters", InfoRequest());
    return body;
}

}  // namespace

// The context is kept by reference and must outlive this object. The store, the transport and the
// queue are looked up again for each call, so a transport provided after construction is still
// found.
PlayFabClientAPI::PlayFabClientAPI(engine::Context& appContext) : context(appContext) {}

void PlayFabClientAPI::LoginWithAndroidDeviceID(std::string_view deviceId,
                                                std::string_view deviceModel,
                                                Success<LoginResult> onSuccess, Failure onError) {
    JsonValue body = LoginBody();
    body.Set("AndroidDeviceId", deviceId).Set("AndroidDevice", deviceModel);
    // The device id goes along a second time as the secret, because it alone is enough to log in;
    // the device model is not hidden.
    Login("LoginWithAndroidDeviceID", std::move(body), std::string(deviceId), std::move(onSuccess),
          std::move(onError));
}

void PlayFabClientAPI::LoginWithFacebook(std::string_view accessToken,
                                         Success<LoginResult> onSuccess, Failure onError) {
    JsonValue body = LoginBody();
    body.Set("AccessToken", accessToken);
    Login("LoginWithFacebook", std::move(body), std::string(accessToken), std::move(onSuccess),
          std::move(onError));
}

void PlayFabClientAPI::LoginWithApple(std::string_view identityToken,
                                      Success<LoginResult> onSuccess, Failure onError) {
    JsonValue body = LoginBody();
    body.Set("IdentityToken", identityToken);
    Login("LoginWithApple", std::move(body), std::string(identityToken), std::move(onSuccess),
          std::move(onError));
}

void PlayFabClientAPI::Login(std::string_view call, JsonValue body, std::string secret,
                             Success<LoginResult> onSuccess, Failure onError) {
    // Capturing this is sound only because Send drops the answer, and this reader with it, once
    // the object is gone.
    auto read = [this, onSuccess = std::move(onSuccess)](
                    const JsonValue& data, int httpCode) -> std::optional<PlayFabError> {
        std::optional<LoginResult> result = PlayFabAnswer::Login(data);
        // Returning before the assignments leaves an earlier session as it was when the new login
        // cannot be read.
        if (!result) return PlayFabAnswer::Malformed(httpCode, "unreadable login result");
        // Ticket and player id are replaced together, and before the callback runs, so that the
        // callback can already make Session calls and ask for the new player's id.
        sessionTicket = result->SessionTicket;
        playFabId = result->PlayFabId;
        if (onSuccess) onSuccess(*result);
        return std::nullopt;
    };
    // Access::Anyone sends no ticket, even while a session is held. A login refused as
    // NotAuthenticated therefore does not end that session, since Receive compares the ticket that
    // was sent.
    Send({call, Access::Anyone, std::move(body), {std::move(secret)}}, std::move(read),
         std::move(onError));
}

void PlayFabClientAPI::LinkFacebookAccount(std::string_view accessToken,
                                           Success<EmptyResult> onSuccess, Failure onError) {
    JsonValue body;
    body.Set("AccessToken", accessToken);
    Send({"LinkFacebookAccount", Access::Session, std::move(body), {std::string(accessToken)}},
         Completion("LinkFacebookAccount", std::move(onSuccess)), std::move(onError));
}

void PlayFabClientAPI::LinkApple(std::string_view identityToken, Success<EmptyResult> onSuccess,
                                 Failure onError) {
    JsonValue body;
    body.Set("IdentityToken", identityToken);
    Send({"LinkApple", Access::Session, std::move(body), {std::string(identityToken)}},
         Completion("LinkApple", std::move(onSuccess)), std::move(onError));
}

void PlayFabClientAPI::LinkAndroidDeviceID(std::string_view deviceId, std::string_view deviceModel,
                                           Success<EmptyResult> onSuccess, Failure onError) {
    JsonValue body;
    body.Set("AndroidDeviceId", deviceId).Set("AndroidDevice", deviceModel);
    Send({"LinkAndroidDeviceID", Access::Session, std::move(body), {std::string(deviceId)}},
         Completion("LinkAndroidDeviceID", std::move(onSuccess)), std::move(onError));
}

void PlayFabClientAPI::LinkIOSDeviceID(std::string_view deviceId, Success<EmptyResult> onSuccess,
                                       Failure onError) {
    JsonValue body;
    body.Set("DeviceId", deviceId);
    Send({"LinkIOSDeviceID", Access::Session, std::move(body), {std::string(deviceId)}},
         Completion("LinkIOSDeviceID", std::move(onSuccess)), std::move(onError));
}

void PlayFabClientAPI::UnlinkAndroidDeviceID(std::string_view deviceId,
                                             Success<EmptyResult> onSuccess, Failure onError) {
    // No id: the service unlinks the device this session logged in with.
    JsonValue body = JsonValue::MakeObject();
    // An empty id leaves the field out rather than sending an empty text. The body was made as an
    // object beforehand, so it is still {} with no field set.
    if (!deviceId.empty()) body.Set("AndroidDeviceId", deviceId);
    Send({"UnlinkAndroidDeviceID", Access::Session, std::move(body), {std::string(deviceId)}},
         Completion("UnlinkAndroidDeviceID", std::move(onSuccess)), std::move(onError));
}

void PlayFabClientAPI::UnlinkIOSDeviceID(std::string_view deviceId, Success<EmptyResult> onSuccess,
                                         Failure onError) {
    JsonValue body = JsonValue::MakeObject();
    // As for Android, an empty id is left out and the body stays {}.
    if (!deviceId.empty()) body.Set("DeviceId", deviceId);
    Send({"UnlinkIOSDeviceID", Access::Session, std::move(body), {std::string(deviceId)}},
         Completion("UnlinkIOSDeviceID", std::move(onSuccess)), std::move(onError));
}

void PlayFabClientAPI::UnlinkApple(Success<EmptyResult> onSuccess, Failure onError) {
    Send({"UnlinkApple", Access::Session, JsonValue::MakeObject(), {}},
         Completion("UnlinkApple", std::move(onSuccess)), std::move(onError));
}

void PlayFabClientAPI::UnlinkFacebookAccount(Success<EmptyResult> onSuccess, Failure onError) {
    Send({"UnlinkFacebookAccount", Access::Session, JsonValue::MakeObject(), {}},
         Completion("UnlinkFacebookAccount", std::move(onSuccess)), std::move(onError));
}

void PlayFabClientAPI::ForgetAllCredentials() {
    // Ticket and player id are cleared together so that no id remains without a session. Calls
    // already sent are not cancelled: a login still under way sets both again when its answer
    // arrives.
    sessionTicket.clear();
    playFabId.clear();
}

bool PlayFabClientAPI::IsClientLoggedIn() const {
    // Judged by the ticket alone. A session that has run out on the service still counts as logged
    // in until an answer says NotAuthenticated.
    return !sessionTicket.empty();
}

const std::string& PlayFabClientAPI::LoggedInPlayFabId() const {
    // The reference is to the member itself, so its text changes with the next login or logout.
    // Copy it to remember which player a call was made for.
    return playFabId;
}

void PlayFabClientAPI::GetUserData(std::optional<std::string_view> key,
                                   Success<GetUserDataResult> onSuccess, Failure onError) {
    JsonValue body = JsonValue::MakeObject();
    // Without a key the body is {}, which asks for everything; with the key "SaveData" it is
    // {"Keys":["SaveData"]}. An empty key is still a key and is sent as one.
    if (key) body.Set("Keys", JsonValue::MakeArray().Push(*key));
    Send({"GetUserData", Access::Session, std::move(body), {}},
         Deliver<GetUserDataResult>("GetUserData", std::move(onSuccess), PlayFabAnswer::UserData),
         std::move(onError));
}

void PlayFabClientAPI::UpdateUserData(const std::map<std::string, std::optional<std::string>>& data,
                                      Success<UpdateUserDataResult> onSuccess, Failure onError) {
    JsonValue values = JsonValue::MakeObject();
    for (const auto& [key, value] : data) {
        // The key has to stay in the body with a null value, since that is what deletes it: {"a":
        // "1", "b": nothing} goes out as {"a":"1","b":null}. Leaving "b" out would keep its stored
        // value.
        values.Set(key, value ? JsonValue(*value) : JsonValue());
    }
    JsonValue body;
    body.Set("Data", std::move(values));
    Send({"UpdateUserData", Access::Session, std::move(body), {}},
         Deliver<UpdateUserDataResult>("UpdateUserData", std::move(onSuccess),
                                       PlayFabAnswer::UpdatedUserData),
         std::move(onError));
}

void PlayFabClientAPI::GetTitleData(Success<GetTitleDataResult> onSuccess, Failure onError) {
    Send(
        {"GetTitleData", Access::Session, JsonValue::MakeObject(), {}},
        Deliver<GetTitleDataResult>("GetTitleData", std::move(onSuccess), PlayFabAnswer::TitleData),
        std::move(onError));
}

void PlayFabClientAPI::GetTime(Success<engine::DateTime> onSuccess, Failure onError) {
    // Needs no session, but still passes the other checks in Send, so it fails on a device whose
    // account was deleted.
    Send({"GetTime", Access::Anyone, JsonValue::MakeObject(), {}},
         Deliver<engine::DateTime>("GetTime", std::move(onSuccess), PlayFabAnswer::Time),
         std::move(onError));
}

void PlayFabClientAPI::GetAccountInfo(Success<UserAccountInfo> onSuccess, Failure onError) {
    // The account sits one level down in this answer, so the reader is given the AccountInfo part
    // rather than the whole data.
    Send({"GetAccountInfo", Access::Session, JsonValue::MakeObject(), {}},
         Deliver<UserAccountInfo>(
             "GetAccountInfo", std::move(onSuccess),
             [](const JsonValue& data) { return PlayFabAnswer::AccountInfo(data["AccountInfo"]); }),
         std::move(onError));
}

void PlayFabClientAPI::UpdateUserTitleDisplayName(std::string_view displayName,
                                                  Success<std::string> onSuccess, Failure onError) {
    JsonValue body;
    body.Set("DisplayName", displayName);
    // The success callback receives the name read from the answer, not the argument passed in
    // here.
    Send({"UpdateUserTitleDisplayName", Access::Session, std::move(body), {}},
         Deliver<std::string>("UpdateUserTitleDisplayName", std::move(onSuccess),
                              PlayFabAnswer::DisplayName),
         std::move(onError));
}

void PlayFabClientAPI::ValidateGooglePlayPurchase(std::string_view currencyCode, int priceCents,
                                                  std::string_view receiptJson,
                                                  std::string_view signature,
                                                  Success<EmptyResult> onSuccess, Failure onError) {
    JsonValue body;
    // The price is a whole number of hundredths: 4.99 is passed as 499.
    body.Set("CurrencyCode", currencyCode)
        .Set("PurchasePrice", priceCents)
        .Set("ReceiptJson", receiptJson)
        .Set("Signature", signature);
    Send({"ValidateGooglePlayPurchase", Access::Session, std::move(body), {}},
         Completion("ValidateGooglePlayPurchase", std::move(onSuccess)), std::move(onError));
}

void PlayFabClientAPI::ValidateAmazonIAPReceipt(std::string_view currencyCode, int priceCents,
                                                std::string_view receiptId, std::string_view userId,
                                                Success<EmptyResult> onSuccess, Failure onError) {
    JsonValue body;
    body.Set("CurrencyCode", currencyCode)
        .Set("PurchasePrice", priceCents)
        .Set("ReceiptId", receiptId)
        .Set("UserId", userId);
    Send({"ValidateAmazonIAPReceipt", Access::Session, std::move(body), {}},
         Completion("ValidateAmazonIAPReceipt", std::move(onSuccess)), std::move(onError));
}

void PlayFabClientAPI::SignSandboxPurchase(std::string_view productId,
                                           Success<SandboxPurchaseResult> onSuccess,
                                           Failure onError) {
    JsonValue body;
    body.Set("ProductId", productId);
    Send({"SignSandboxPurchase", Access::Session, std::move(body), {}},
         Deliver<SandboxPurchaseResult>(
             "SignSandboxPurchase", std::move(onSuccess),
             [](const JsonValue& data) -> std::optional<SandboxPurchaseResult> {
                 // A purchase without both the receipt and its signature is refused as unreadable.
                 // ReceiptId and UserId are not required here.
                 if (!data["ReceiptJson"].IsString() || !data["Signature"].IsString())
                     return std::nullopt;
                 return SandboxPurchaseResult{
                     data["ReceiptJson"].AsString(), data["Signature"].AsString(),
                     data["ReceiptId"].AsString(), data["UserId"].AsString()};
             }),
         std::move(onError));
}

void PlayFabClientAPI::ExecuteFunction(std::string_view functionName,
                                       std::string_view parameterJson,
                                       Success<ExecuteFunctionResult> onSuccess, Failure onError) {
    // Empty text stands for no parameters and becomes {}. Text that does not parse gives no value,
    // while "[1]" parses but is an array; both are refused below.
    std::optional<JsonValue> parameters =
        parameterJson.empty() ? JsonValue::MakeObject() : JsonValue::Parse(parameterJson);
    if (!parameters || !parameters->IsObject()) {
        // This check comes before those in Send, so bad parameters are reported as InvalidParams
        // even when logged out. The message names the function but leaves out the parameter text.
        FailLater(std::move(onError),
                  {PlayFabErrorCode::InvalidParams, 0,
                   "the parameters of " + std::string(functionName) + " are not a JSON object", 0});
        return;
    }
    JsonValue body;
    body.Set("FunctionName", functionName)
        .Set("FunctionParameter", std::move(*parameters))
        .Set("GeneratePlayStreamEvent", false);
    // Deliver does not fit here: its reader can only say that the data is unreadable, whereas a
    // function that ran and failed brings an error of its own to pass on.
    auto read = [onSuccess = std::move(onSuccess)](const JsonValue& data,
                                                   int httpCode) -> std::optional<PlayFabError> {
        auto outcome = PlayFabAnswer::FunctionResult(data, httpCode);
        if (auto* failed = std::get_if<PlayFabError>(&outcome)) return *failed;
        if (onSuccess) onSuccess(std::get<ExecuteFunctionResult>(outcome));
        return std::nullopt;
    };
    Send({"ExecuteFunction", Access::Session, std::move(body), {}}, std::move(read),
         std::move(onError));
}

void PlayFabClientAPI::Send(Outgoing outgoing, DataReader read, Failure onError) {
    const std::string call(outgoing.call);
    // The player deleted the account from this device: nothing of it, not
    // even a login, goes to the service again.
    if (context.Store().GetInt(PlayerPrefKeys::ACCOUNT_DELETED, 0) == 1) {
        FailLater(std::move(onError),
                  {PlayFabErrorCode::AccountDeleted, 0, "the account has been deleted", 0});
        return;
    }
    // Tested after the deleted account, so a device that is both logged out and deleted reports
    // AccountDeleted.
    if (outgoing.access == Access::Session && sessionTicket.empty()) {
        FailLater(std::move(onError),
                  {PlayFabErrorCode::NotLoggedIn, 0, call + " needs a login first", 0});
        return;
    }
    CloudTransport* transport = context.Find<CloudTransport>();
    if (transport == nullptr) {
        FailLater(std::move(onError),
                  {PlayFabErrorCode::ConnectionError, 0, "no way to reach the cloud service", 0});
        return;
    }
    // A copy of the ticket as it is now. The session may change before the answer comes, and
    // Receive needs to know which one this call used.
    const std::string ticket = outgoing.access == Access::Session ? sessionTicket : std::string();
    std::vector<std::string> secrets = std::move(outgoing.secrets);
    secrets.push_back(ticket);
    // Function calls live under a path of their own; the others are named after the call, so
    // "GetTime" goes to "/Client/GetTime".
    const std::string path =
        call == "ExecuteFunction" ? "/CloudScript/ExecuteFunction" : "/Client/" + call;
    transport->Send(
        {path, outgoing.body.Dump(), ticket},
        [this, alive = std::weak_ptr<int>(lifetime), ticket, secrets = std::move(secrets),
         read = std::move(read), onError = std::move(onError)](CloudTransport::Answer answer) {
            // This has to come before anything that uses this. The weak pointer expires when the
            // object and its lifetime member are destroyed, and neither callback runs then.
            if (alive.expired()) return;
            Receive(answer, ticket, secrets, read, onError);
        });
}

void PlayFabClientAPI::Receive(const CloudTransport::Answer& answer, const std::string& ticketSent,
                               const std::vector<std::string>& secrets, const DataReader& read,
                               const Failure& onError) {
    // Either the envelope holds an error, or its data goes to the reader, which runs the success
    // callback itself and returns an error only if it could not. Both kinds of error then share
    // the path below.
    std::variant<JsonValue, PlayFabError> opened = PlayFabAnswer::Open(answer);
    std::optional<PlayFabError> failure;
    if (auto* error = std::get_if<PlayFabError>(&opened)) {
        failure = std::move(*error);
    } else {
        failure = read(std::get<JsonValue>(opened), answer.status);
    }
    // The success callback has already run and may have destroyed this object, so no member may be
    // touched on this path.
    if (!failure) return;
    Redact(failure->ErrorMessage, secrets);
    // Only the session the call went out with has expired: a login since
    // then has a session of its own.
    const bool sessionExpired = failure->Error == PlayFabErrorCode::NotAuthenticated &&
                                !ticketSent.empty() && ticketSent == sessionTicket;
    if (sessionExpired) {
        // Clearing comes before the event: the other way round, a session set up by a handler
        // would be wiped. The call's own failure callback runs last and finds the client logged
        // out, unless a handler logged in again.
        ForgetAllCredentials();
        OnSessionExpired.Raise();
    }
    if (onError) onError(*failure);
}

void PlayFabClientAPI::FailLater(Failure onError, PlayFabError error) {
    if (!onError) return;
    engine::MainThreadQueue* queue = context.Find<engine::MainThreadQueue>();
    // With no queue to post to, the failure runs at once, before the call method returns, so
    // callers should have their state ready before making a call.
    if (queue == nullptr) {
        onError(error);
        return;
    }
    // The error is moved into the task because it has to last until the queue runs it. If this
    // object is gone by then, the failure is dropped, as a late answer would be.
    queue->Post([alive = std::weak_ptr<int>(lifetime), onError = std::move(onError),
                 error = std::move(error)] {
        if (!alive.expired()) onError(error);
    });
}

}  // namespace paigow::save
