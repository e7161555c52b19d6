/*
 * Signs the player in with Facebook or Apple through the system browser and keeps the resulting
 * tokens. Each sign-in hands its provider to the shared BrowserSignIn, whose callback stores the
 * token and then tells the caller. Tokens live in the credential store, while the Apple user id,
 * read out of the token, lives in the key-value store. Facebook's state is simply whether a token
 * is stored, and its changes are raised as an event. A provider left empty makes its sign-in fail
 * at once, unless a Facebook token is already stored.
 */
#include "platform/DesktopSocialSignIn.h"

#include <utility>

#include "engine/Context.h"
#include "engine/CredentialStore.h"
#include "engine/HttpClient.h"
#include "engine/JsonValue.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "save/PlayerPrefKeysNotSync.h"

namespace paigow::platform {

namespace {

// Each character adds 6 bits, and a byte is taken off as soon as 8 are there. "TWE" has the digits
// 19, 22 and 4: after two, 1238 >> 4 gives 77, "M"; after the third, the low byte of 79236 >> 2 is
// 97, "a", and the 2 bits left over are dropped.
std::string FromBase64Url(std::string_view text) {
    std::string bytes;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= 'A' && c <= 'Z') digit = c - 'A';
        if (c >= 'a' && c <= 'z') digit = c - 'a' + 26;
        if (c >= '0' && c <= '9') digit = c - '0' + 52;
        if (c == '-') digit = 62;
        if (c == '_') digit = 63;
        // One foreign character, padding "=" included, empties the whole result, so half-decoded
        // text is never returned.
        if (digit < 0) return {};
        // Old bits run off the top on long input. This is harmless, as unsigned shifts wrap and at
        // most the lowest 12 bits are still needed.
        value = (value << 6U) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((value >> static_cast<unsigned>(bits)) & 0xFFU));
        }
    }
    return bytes;
}

}  // namespace

// The paths begin with a slash, so origin must not end with one.
DesktopSocialSignIn::Providers DesktopSocialSignIn::HostedAt(const std::string& origin) {
    Providers hosted;
    hosted.facebook = BrowserSignIn::Provider{"Facebook", origin + "/dialog/oauth",
                                              origin + "/oauth/access_token", "paigow"};
    hosted.apple = BrowserSignIn::Provider{"Apple", origin + "/auth/authorize",
                                           origin + "/auth/token", "com.paigow.game"};
    return hosted;
}

// The browser keeps using the client that http owns, so http must be declared before browser: it
// is then built first and destroyed last. The client must not be null.
DesktopSocialSignIn::DesktopSocialSignIn(engine::Context& appContext,
                                         std::unique_ptr<engine::HttpClient> client,
                                         Providers signIns, BrowserSignIn::OpenBrowser open)
    : context(appContext),
      http(std::move(client)),
      providers(std::move(signIns)),
      browser(context.Service<engine::MainThreadQueue>(), *http, std::move(open),
              context.GetLog()) {}

// Decodes just the text before the first dot. Without a dot, or when that part does not parse as
// JSON, the answer is empty.
std::string DesktopSocialSignIn::SubjectOf(const std::string& token) {
    const std::size_t dot = token.find('.');
    if (dot == std::string::npos) return {};
    const auto payload = engine::JsonValue::Parse(FromBase64Url(token.substr(0, dot)));
    return payload ? (*payload)["sub"].AsString() : std::string();
}

bool DesktopSocialSignIn::IsFacebookLoggedIn() const {
    return !FacebookAccessToken().empty();
}

std::string DesktopSocialSignIn::FacebookAccessToken() const {
    return context.Credentials().Get(FacebookTokenName).value_or("");
}

// The token goes first, so a listener that asks IsFacebookLoggedIn already sees the new state. The
// event is raised even if no token was stored.
void DesktopSocialSignIn::LogoutFacebook() {
    context.Credentials().Remove(FacebookTokenName);
    OnFacebookLoggedInChanged.Raise(false);
}

// With a token stored the caller gets Success before this returns, without a browser and without
// the event, since nothing changed.
void DesktopSocialSignIn::AuthenticateFacebook(std::function<void(FacebookLoginResult)> onResult) {
    context.GetLog().Info("Facebook AuthentificateWithFacebook");
    if (IsFacebookLoggedIn()) {
        if (onResult) onResult(FacebookLoginResult::Success);
        return;
    }
    if (!providers.facebook) {
        context.GetLog().Error("Failed to Initialize Facebook SDK");
        if (onResult) onResult(FacebookLoginResult::Failiure);
        return;
    }
    // The browser's answer may come after this object is gone. The weak pointer expires with
    // lifetime, so it must be tested before any member is touched.
    std::weak_ptr<int> alive = lifetime;
    browser.SignIn(*providers.facebook, [this, alive, onResult](BrowserSignIn::Result result) {
        if (alive.expired()) return;
        // Whatever is not SignedIn ends here, with nothing stored and no event raised.
        if (result.outcome != BrowserSignIn::Outcome::SignedIn) {
            context.GetLog().Error("User cancelled login");
            if (onResult) onResult(FacebookLoginResult::Failiure);
            return;
        }
        context.Credentials().Set(FacebookTokenName, result.identityToken);
        OnFacebookLoggedInChanged.Raise(true);
        if (onResult) onResult(FacebookLoginResult::Success);
    });
}

// Answers with the error before returning; the result callback is never called.
void DesktopSocialSignIn::FacebookGraphRequest(std::string_view,
                                               std::function<void(const GraphFields&)>,
                                               std::function<void(const std::string&)> onError) {
    if (onError) onError("Facebook profiles are not offered on this platform");
}

void DesktopSocialSignIn::GetFirstAndLastName(
    std::function<void(const std::string&, const std::string&)>, std::function<void()> onFailure) {
    if (onFailure) onFailure();
}

std::string DesktopSocialSignIn::AppleSignInUserId() const {
    return context.Store().GetString(save::PlayerPrefKeysNotSync::APPLE_SIGN_IN_USER_ID, "");
}

// Id and token are kept in different stores and must go together, or one would outlive the other.
void DesktopSocialSignIn::ClearAppleSignInUserId() {
    context.Store().DeleteKey(save::PlayerPrefKeysNotSync::APPLE_SIGN_IN_USER_ID);
    context.Credentials().Remove(AppleTokenName);
}

std::string DesktopSocialSignIn::AppleIdentityToken() const {
    return context.Credentials().Get(AppleTokenName).value_or("");
}

// The callback carries no outcome. A failed attempt leaves the id and token of an earlier one in
// place. A stored token does not shorten the way, unlike with Facebook.
void DesktopSocialSignIn::SignInWithApple(std::function<void()> onDone) {
    if (!providers.apple) {
        context.GetLog().Error("APPLE LOGIN FAILED");
        if (onDone) onDone();
        return;
    }
    std::weak_ptr<int> alive = lifetime;
    browser.SignIn(*providers.apple, [this, alive, onDone](BrowserSignIn::Result result) {
        if (alive.expired()) return;
        const std::string subject = result.outcome == BrowserSignIn::Outcome::SignedIn
                                        ? SubjectOf(result.identityToken)
                                        : std::string();
        // A token whose subject cannot be read counts as a failed sign-in, so an empty user id is
        // never stored.
        if (subject.empty()) {
            context.GetLog().Error("APPLE LOGIN FAILED");
        } else {
            context.GetLog().Info("APPLE LOGIN SUCCESS");
            context.Credentials().Set(AppleTokenName, result.identityToken);
            context.Store().SetString(save::PlayerPrefKeysNotSync::APPLE_SIGN_IN_USER_ID, subject);
        }
        if (onDone) onDone();
    });
}

}  // namespace paigow::platform
