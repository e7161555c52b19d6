#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "save/ISocialSignIn.h"
#include "save/PlayFabError.h"
#include "save/PlayFabResults.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

class PlayFabClientAPI;

// The service's logins and links for this install. Reached as
// context.Service<save::PlayFabLogin>().
class PlayFabLogin {
public:
    using LoggedIn = std::function<void(const LoginResult&)>;
    using Linked = std::function<void(const EmptyResult&)>;
    using Failed = std::function<void(const PlayFabError&)>;

    // The credential-store name of this install's device identifier.
    static constexpr std::string_view DeviceIdKey = "deviceID";
    // 128 random bits as lowercase hex.
    static constexpr std::size_t DeviceIdLength = 32;
    static constexpr std::string_view DeviceModel = "Desktop";
    static constexpr std::string_view FacebookAuthFailedMessage =
        "Facebook Authentification or Initialization Failed";

    explicit PlayFabLogin(engine::Context& context);
    PlayFabLogin(const PlayFabLogin&) = delete;
    PlayFabLogin& operator=(const PlayFabLogin&) = delete;

    // After every successful login (device id, Facebook or Apple), once the
    // identity is stored and the caller's success callback has run.
    engine::Event<const LoginResult&> OnLoggedIntoPlayfab;

    bool isLoggingInWithApple = false;
    bool isLoggingInWithFacebook = false;
    // An identity may be linked or the device moved: focus handling waits.
    bool WillPotentiallyLinkIdentity = false;

    void LoginWithDeviceID(LoggedIn onSuccess, Failed onFailure);
    void LoginToPlayfabWithFacebook(ISocialSignIn::FacebookLoginResult fbAuthResult,
                                    LoggedIn onLoggedIn, Failed onError);
    void LoginToPlayfabWithApple(LoggedIn onLoggedIn, Failed onError);

    // Logs in with the identity, or links it to the account logged in to,
    // or moves the device to the account that owns it.
    void LoginWithFacebook(LoggedIn onLoggedIn, Linked onAccountsLinked,
                           LoggedIn onLoggedIntoNewPlayfabAccount, Failed onFailure);
    void LoginWithApple(LoggedIn onLoggedIn, Linked onAccountsLinked,
                        LoggedIn onLoggedIntoNewPlayfabAccount, Failed onFailure);

    // This install's identifier: made once from the operating system's
    // randomness and kept in the credential store. Never logged.
    std::string GetDeviceID();

private:
    enum class Identity { Facebook, Apple };

    void LinkFacebook(LoggedIn onLoggedIntoNewPlayfabAccount, Linked onAccountsLinked,
                      Failed onFailure);
    void LinkApple(LoggedIn onLoggedIntoNewPlayfabAccount, Linked onAccountsLinked,
                   Failed onFailure);
    void MoveDevice(Identity identity, std::string token, LoggedIn onLoggedIntoNewPlayfabAccount,
                    Failed onFailure);
    void ReplaceSession(std::unique_ptr<PlayFabClientAPI> target, const LoginResult& result,
                        const LoggedIn& onLoggedIntoNewPlayfabAccount);
    void LoggedIntoPlayfab(const LoginResult& result, const LoggedIn& onSuccess);
    static bool OwnedByAnotherAccount(Identity identity, PlayFabErrorCode code);
    ISocialSignIn* Social() const;
    PlayFabClientAPI& Api() const;

    engine::Context& context;
    // Lets late answers see that this object is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::save
