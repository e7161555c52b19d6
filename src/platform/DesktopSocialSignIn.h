#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/BrowserSignIn.h"
#include "save/ISocialSignIn.h"
#include "save/PlayerPrefKeysNotSync.h"

namespace paigow::engine {
class Context;
class HttpClient;
}  // namespace paigow::engine

namespace paigow::platform {

// Facebook and Apple sign-in on the desktop, through the identity providers
// the cloud server hosts: the player signs in in the system browser
// (BrowserSignIn), and the identity token is kept in the credential store,
// under the names below, until the player logs out or the account is
// deleted. A token stored counts as signed in, as a phone's library keeps
// its session; the service refuses one it has seen before, and the login
// then falls back to the device identifier, which the link left on the
// same account. Friends' lists and profiles are not offered here.
class DesktopSocialSignIn final : public save::ISocialSignIn {
public:
    static constexpr std::string_view FacebookTokenName =
        save::PlayerPrefKeysNotSync::FACEBOOK_ACCESS_TOKEN;
    static constexpr std::string_view AppleTokenName =
        save::PlayerPrefKeysNotSync::APPLE_SIGN_ID_TOKEN;

    struct Providers {
        std::optional<BrowserSignIn::Provider> facebook;
        std::optional<BrowserSignIn::Provider> apple;
    };

    // The providers paigow-cloud hosts at origin ("https://host:port").
    static Providers HostedAt(const std::string& origin);

    DesktopSocialSignIn(engine::Context& context, std::unique_ptr<engine::HttpClient> http,
                        Providers providers, BrowserSignIn::OpenBrowser openBrowser);

    void InitializeFacebook() override {}
    bool IsFacebookLoggedIn() const override;
    void LogoutFacebook() override;
    void AuthenticateFacebook(std::function<void(FacebookLoginResult)> onResult) override;
    std::string FacebookAccessToken() const override;
    void FacebookGraphRequest(std::string_view path,
                              std::function<void(const GraphFields&)> onResult,
                              std::function<void(const std::string& error)> onError) override;
    void GetFirstAndLastName(
        std::function<void(const std::string& first, const std::string& last)> onSuccess,
        std::function<void()> onFailure) override;

    std::string AppleSignInUserId() const override;
    void ClearAppleSignInUserId() override;
    std::string AppleIdentityToken() const override;
    void SignInWithApple(std::function<void()> onDone) override;

    // The player named by an identity token ("sub" of its payload); empty
    // for text that is no token.
    static std::string SubjectOf(const std::string& token);

private:
    engine::Context& context;
    std::unique_ptr<engine::HttpClient> http;
    Providers providers;
    BrowserSignIn browser;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::platform
