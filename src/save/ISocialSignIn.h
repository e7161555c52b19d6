#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/Event.h"

namespace paigow::save {

// The Facebook and Apple sign-ins as the login flow sees them: the
// libraries themselves live above this layer. Reached as
// context.Find<save::ISocialSignIn>(); with none in the context the player
// has signed in with neither, and every login uses the device identifier.
class ISocialSignIn {
public:
    enum class FacebookLoginResult { Success, Failiure };
    // The fields a Graph request answered, by name.
    using GraphFields = std::map<std::string, std::string, std::less<>>;

    virtual ~ISocialSignIn() = default;

    // Raised with the new state whenever the player signs in to Facebook or
    // out of it.
    engine::Event<bool> OnFacebookLoggedInChanged;

    // Starts the Facebook library; nothing waits for it.
    virtual void InitializeFacebook() = 0;
    // Signs the player out of Facebook on this device: its token is
    // forgotten. Nothing is sent to the cloud service.
    virtual void LogoutFacebook() {}
    // Whether the Facebook library holds a signed-in player.
    virtual bool IsFacebookLoggedIn() const = 0;
    // Asks the player to sign in with Facebook; onResult runs once.
    virtual void AuthenticateFacebook(std::function<void(FacebookLoginResult)> onResult) = 0;
    virtual std::string FacebookAccessToken() const = 0;
    virtual void FacebookGraphRequest(std::string_view path,
                                      std::function<void(const GraphFields&)> onResult,
                                      std::function<void(const std::string& error)> onError) = 0;
    virtual void GetFirstAndLastName(
        std::function<void(const std::string& first, const std::string& last)> onSuccess,
        std::function<void()> onFailure) = 0;

    // The stored Apple user id; empty when the player never signed in with
    // Apple or was asked to sign in again.
    virtual std::string AppleSignInUserId() const = 0;
    virtual void ClearAppleSignInUserId() = 0;
    virtual std::string AppleIdentityToken() const = 0;
    // Asks the player to sign in with Apple; onDone runs once whatever the
    // outcome (a failed sign-in shows up as the service's error).
    virtual void SignInWithApple(std::function<void()> onDone) = 0;
};

}  // namespace paigow::save
