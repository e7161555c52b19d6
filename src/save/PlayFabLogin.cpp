/*
 * Signs the player in to a cloud account by device identifier, Facebook or Apple. Asked for a
 * social login without a session, it logs in with that identity; with a session, it links the
 * identity to the current account. When the identity turns out to belong to another account,
 * MoveDevice carries the device over to that one. A successful login or move ends in
 * LoggedIntoPlayfab, which records the player's ids, runs the caller's callback and raises the
 * event. Callbacks that need this object first check a weak pointer to lifetime.
 */
#include "save/PlayFabLogin.h"

#include <cstdint>
#include <random>

#include "engine/Context.h"
#include "engine/CredentialStore.h"
#include "engine/Log.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabUserData.h"

namespace paigow::save {

namespace {

// Every install must have an identifier of its own, or installs would share
// one account: the generator the game shuffles with is seeded in tests, so
// the bits come from the operating system.
std::string NewDeviceId() {
    // Each 32-bit draw gives eight hex digits, lowest four bits first: 0x1234ABCD is appended as
    // "dcba4321". The length is tested only between draws, so DeviceIdLength must be a multiple of
    // eight for the identifier to come out at exactly that length.
    std::random_device device;
    constexpr std::string_view digits = "0123456789abcdef";
    std::string id;
    id.reserve(PlayFabLogin::DeviceIdLength);
    while (id.size() < PlayFabLogin::DeviceIdLength) {
        std::uint32_t bits = device();
        for (int i = 0; i < 8; ++i, bits >>= 4) id.push_back(digits[bits & 0xF]);
    }
    return id;
}

PlayFabError FacebookAuthFailed(std::string message) {
    PlayFabError error;
    error.Error = PlayFabErrorCode::FacebookAPIError;
    error.ErrorMessage = std::move(message);
    return error;
}

std::string_view LoginResultName(ISocialSignIn::FacebookLoginResult result) {
    return result == ISocialSignIn::FacebookLoginResult::Success ? "Success" : "Failiure";
}

}  // namespace

PlayFabLogin::PlayFabLogin(engine::Context& appContext) : context(appContext) {}

ISocialSignIn* PlayFabLogin::Social() const {
    return context.Find<ISocialSignIn>();
}

// Looked up on each use and not kept in a member, because ReplaceSession puts another client into
// the context. A stored reference would go on pointing at the old session's client.
PlayFabClientAPI& PlayFabLogin::Api() const {
    return context.Service<PlayFabClientAPI>();
}

std::string PlayFabLogin::GetDeviceID() {
    engine::CredentialStore& credentials = context.Credentials();
    // An empty stored value counts as absent and is replaced by a new identifier.
    if (auto stored = credentials.Get(DeviceIdKey); stored && !stored->empty()) return *stored;
    std::string id = NewDeviceId();
    // A store that cannot keep it still holds it for this run; the failure
    // is logged there.
    credentials.Set(DeviceIdKey, id);
    return id;
}

void PlayFabLogin::LoggedIntoPlayfab(const LoginResult& result, const LoggedIn& onSuccess) {
    auto& userData = context.Service<PlayFabUserData>();
    userData.SetCurrentEntityId(result.EntityId);
    userData.SetCurrentPlayfabID(result.PlayFabId);
    // The ids are recorded above before anyone is told, so the callback and the listeners find
    // them in place. The callback may destroy this object, hence the check before the event is
    // raised.
    std::weak_ptr<int> alive = lifetime;
    if (onSuccess) onSuccess(result);
    if (!alive.expired()) OnLoggedIntoPlayfab.Raise(result);
}

void PlayFabLogin::LoginWithDeviceID(LoggedIn onSuccess, Failed onFailure) {
    WillPotentiallyLinkIdentity = false;
    std::weak_ptr<int> alive = lifetime;
    Api().LoginWithAndroidDeviceID(
        GetDeviceID(), DeviceModel,
        [this, alive, onSuccess](const LoginResult& result) {
            if (!alive.expired()) LoggedIntoPlayfab(result, onSuccess);
        },
        [onFailure](const PlayFabError& error) {
            if (onFailure) onFailure(error);
        });
}

void PlayFabLogin::LoginToPlayfabWithFacebook(ISocialSignIn::FacebookLoginResult fbAuthResult,
                                              LoggedIn onLoggedIn, Failed onError) {
    auto* social = Social();
    // A rejected sign-in and an absent social service end alike: onError runs at once with
    // FacebookAPIError, and nothing is sent to the cloud.
    if (fbAuthResult == ISocialSignIn::FacebookLoginResult::Failiure || social == nullptr) {
        if (onError) onError(FacebookAuthFailed(std::string(FacebookAuthFailedMessage)));
        return;
    }
    std::weak_ptr<int> alive = lifetime;
    Api().LoginWithFacebook(
        social->FacebookAccessToken(),
        [this, alive, onLoggedIn](const LoginResult& result) {
            if (!alive.expired()) LoggedIntoPlayfab(result, onLoggedIn);
        },
        [onError](const PlayFabError& error) {
            if (onError) onError(error);
        });
}

void PlayFabLogin::LoginToPlayfabWithApple(LoggedIn onLoggedIn, Failed onError) {
    auto* social = Social();
    std::weak_ptr<int> alive = lifetime;
    Api().LoginWithApple(
        social != nullptr ? social->AppleIdentityToken() : std::string(),
        [this, alive, onLoggedIn](const LoginResult& result) {
            if (!alive.expired()) LoggedIntoPlayfab(result, onLoggedIn);
        },
        [onError](const PlayFabError& error) {
            if (onError) onError(error);
        });
}

void PlayFabLogin::LoginWithFacebook(LoggedIn onLoggedIn, Linked onAccountsLinked,
                                     LoggedIn onLoggedIntoNewPlayfabAccount, Failed onFailure) {
    isLoggingInWithFacebook = true;
    auto* social = Social();
    if (social == nullptr) {
        if (onFailure) onFailure(FacebookAuthFailed(std::string(FacebookAuthFailedMessage)));
        return;
    }
    // The session decides which callback reports success. Without one, onLoggedIn runs after the
    // login. With one, onAccountsLinked runs when the identity joins the current account, and
    // onLoggedIntoNewPlayfabAccount when the device had to move to the account that already owns
    // it.
    if (Api().IsClientLoggedIn()) {
        WillPotentiallyLinkIdentity = true;
        context.GetLog().Info("PUSHNOTIFICATION WONT BE CALLED, ALREADY LOGGED IN");
        LinkFacebook(std::move(onLoggedIntoNewPlayfabAccount), std::move(onAccountsLinked),
                     std::move(onFailure));
        return;
    }
    std::weak_ptr<int> alive = lifetime;
    social->AuthenticateFacebook(
        [this, alive, onLoggedIn, onFailure](ISocialSignIn::FacebookLoginResult result) {
            if (!alive.expired()) LoginToPlayfabWithFacebook(result, onLoggedIn, onFailure);
        });
}

void PlayFabLogin::LinkFacebook(LoggedIn onLoggedIntoNewPlayfabAccount, Linked onAccountsLinked,
                                Failed onFailure) {
    ISocialSignIn* signIn = Social();
    if (signIn == nullptr) {
        if (onFailure) onFailure(FacebookAuthFailed(std::string(FacebookAuthFailedMessage)));
        return;
    }
    std::weak_ptr<int> alive = lifetime;
    signIn->AuthenticateFacebook([this, alive, onLoggedIntoNewPlayfabAccount, onAccountsLinked,
                                  onFailure](ISocialSignIn::FacebookLoginResult result) {
        if (alive.expired()) return;
        if (result == ISocialSignIn::FacebookLoginResult::Failiure) {
            context.GetLog().Error(
                "Linking Playfab account to Facebook resulted in FacebookLoginResult.Failiure");
            if (onFailure)
                onFailure(FacebookAuthFailed("FBAuth failed with " +
                                             std::string(LoginResultName(result))));
            return;
        }
        auto* social = Social();
        if (social == nullptr) return;
        // The token is kept for the error callback, so that MoveDevice can log in to the owning
        // account with it and the player need not sign in a second time.
        const std::string token = social->FacebookAccessToken();
        Api().LinkFacebookAccount(
            token,
            [onAccountsLinked](const EmptyResult& linked) {
                if (onAccountsLinked) onAccountsLinked(linked);
            },
            [this, alive, token, onLoggedIntoNewPlayfabAccount,
             onFailure](const PlayFabError& error) {
                if (alive.expired()) return;
                context.GetLog().Error("Error while trying to link Facebook Account: " +
                                       std::string(save::NameOf(error.Error)));
                if (OwnedByAnotherAccount(Identity::Facebook, error.Error)) {
                    MoveDevice(Identity::Facebook, token, onLoggedIntoNewPlayfabAccount, onFailure);
                } else if (onFailure) {
                    onFailure(error);
                }
            });
    });
}

void PlayFabLogin::LoginWithApple(LoggedIn onLoggedIn, Linked onAccountsLinked,
                                  LoggedIn onLoggedIntoNewPlayfabAccount, Failed onFailure) {
    context.GetLog().Info("LoginWithApple...");
    isLoggingInWithApple = true;
    WillPotentiallyLinkIdentity = true;
    auto* social = Social();
    // Read before the sign-in starts: whether next links or logs in is settled here, not by the
    // session's state when the sign-in returns.
    const bool loggedIn = Api().IsClientLoggedIn();
    const bool hasUserId = social != nullptr && !social->AppleSignInUserId().empty();
    std::weak_ptr<int> alive = lifetime;
    auto next = [this, alive, loggedIn, onLoggedIn, onAccountsLinked, onLoggedIntoNewPlayfabAccount,
                 onFailure] {
        if (alive.expired()) return;
        if (loggedIn)
            LinkApple(onLoggedIntoNewPlayfabAccount, onAccountsLinked, onFailure);
        else
            LoginToPlayfabWithApple(onLoggedIn, onFailure);
    };
    // A known Apple user id means the player has signed in before, so the sign-in is skipped.
    // Without a social service there is nothing to wait for, and next runs directly as well.
    if (hasUserId || social == nullptr)
        next();
    else
        social->SignInWithApple(next);
}

void PlayFabLogin::LinkApple(LoggedIn onLoggedIntoNewPlayfabAccount, Linked onAccountsLinked,
                             Failed onFailure) {
    auto* social = Social();
    // No sign-in is started here, unlike in LinkFacebook, because LoginWithApple has already dealt
    // with it before calling this.
    const std::string token = social != nullptr ? social->AppleIdentityToken() : std::string();
    std::weak_ptr<int> alive = lifetime;
    Api().LinkApple(
        token,
        [onAccountsLinked](const EmptyResult& linked) {
            if (onAccountsLinked) onAccountsLinked(linked);
        },
        [this, alive, token, onLoggedIntoNewPlayfabAccount, onFailure](const PlayFabError& error) {
            if (alive.expired()) return;
            context.GetLog().Error("Error while trying to link Apple Account: " +
                                   std::string(save::NameOf(error.Error)));
            if (OwnedByAnotherAccount(Identity::Apple, error.Error)) {
                MoveDevice(Identity::Apple, token, onLoggedIntoNewPlayfabAccount, onFailure);
            } else if (onFailure) {
                onFailure(error);
            }
        });
}

bool PlayFabLogin::OwnedByAnotherAccount(Identity identity, PlayFabErrorCode code) {
    // Codes 1011 and 1012 lead to a move for either identity. Code 1184 does so for Apple only;
    // for Facebook it goes to the caller's onFailure like other errors.
    if (code == PlayFabErrorCode::AccountAlreadyLinked ||
        code == PlayFabErrorCode::LinkedAccountAlreadyClaimed)
        return true;
    return identity == Identity::Apple && code == PlayFabErrorCode::LinkedIdentifierAlreadyClaimed;
}

// The device leaves its account only once it is sure to arrive: the target
// is logged in to on a session of its own while the old session stays, so a
// failed login leaves the device where it was. The old session then unlinks
// the device, the target's links it, and the target's session becomes the
// game's.
void PlayFabLogin::MoveDevice(Identity identity, std::string token,
                              LoggedIn onLoggedIntoNewPlayfabAccount, Failed onFailure) {
    // The callbacks are stored in std::function, which needs copyable captures, and a unique_ptr
    // cannot be copied. The shared pointer around it lets each step hold the target client and
    // keeps it alive until ReplaceSession takes it out.
    auto target = std::make_shared<std::unique_ptr<PlayFabClientAPI>>(
        std::make_unique<PlayFabClientAPI>(context));
    std::weak_ptr<int> alive = lifetime;
    auto onTargetLoggedIn = [this, alive, target,
                             onLoggedIntoNewPlayfabAccount](const LoginResult& result) {
        if (alive.expired()) return;
        const std::string deviceId = GetDeviceID();
        // Runs whether the unlink succeeded or failed. The target session is already open at this
        // point, so a failed unlink must not stop the move halfway.
        auto linkToTarget = [this, alive, target, result, deviceId, onLoggedIntoNewPlayfabAccount] {
            if (alive.expired()) return;
            // Also runs on either outcome of the link. Only one of the two callbacks fires, so the
            // client is moved out of target once.
            auto finish = [this, alive, target, result, onLoggedIntoNewPlayfabAccount] {
                if (!alive.expired())
                    ReplaceSession(std::move(*target), result, onLoggedIntoNewPlayfabAccount);
            };
            (*target)->LinkAndroidDeviceID(
                deviceId, DeviceModel, [finish](const EmptyResult&) { finish(); },
                [finish](const PlayFabError&) { finish(); });
        };
        // Goes through the old session, which is still the context's client here and is the one
        // logged in to the account the device is leaving.
        Api().UnlinkAndroidDeviceID(
            deviceId, [linkToTarget](const EmptyResult&) { linkToTarget(); },
            [linkToTarget](const PlayFabError&) { linkToTarget(); });
    };
    auto onTargetFailed = [onFailure](const PlayFabError& error) {
        if (onFailure) onFailure(error);
    };
    if (identity == Identity::Facebook)
        (*target)->LoginWithFacebook(token, onTargetLoggedIn, onTargetFailed);
    else
        (*target)->LoginWithApple(token, onTargetLoggedIn, onTargetFailed);
}

void PlayFabLogin::ReplaceSession(std::unique_ptr<PlayFabClientAPI> target,
                                  const LoginResult& result,
                                  const LoggedIn& onLoggedIntoNewPlayfabAccount) {
    // This must come before Provide: Api() still finds the old client here, and after the swap the
    // same call would wipe the credentials of the session just gained.
    Api().ForgetAllCredentials();
    context.Provide<PlayFabClientAPI>(std::move(target));
    // Comes last so that the callback and the listeners already work with the new session. The
    // last upload on this device may still be filed under the old account; CheckForConflict then
    // sees a different owner and does not let a cloud save silently replace the device's.
    LoggedIntoPlayfab(result, onLoggedIntoNewPlayfabAccount);
}

}  // namespace paigow::save
