/*
 * Drives the cloud login as a chain of callbacks. Login picks one identity, its success runs the
 * post-login steps one after another, and the last of them leads to the download of the save,
 * whose outcome ends in FinishLogin, a merge choice or a retry. A login failure falls back from
 * Facebook to Apple or the device ID before a timed retry is used. Focus changes and an expired
 * session enter the same chain again, with isLoggingIn keeping Login from starting twice. Actions
 * that could disturb an unpaid round are queued until that round is cleared.
 */
#include "save/LoginHandler.h"

#include <utility>

#include "engine/App.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "save/GlobalsAccessor.h"
#include "save/IKelNetwork.h"
#include "save/IPlayfabMergeUI.h"
#include "save/ISocialSignIn.h"
#include "save/InterruptedRound.h"
#include "save/KelTime.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabDataSync.h"
#include "save/PlayFabLogin.h"
#include "save/PlayFabUserData.h"

namespace paigow::save {

namespace {

// Shows the count before the current failure is added, so the first failure logs "0/3".
std::string RetryCount(int curRetries) {
    return std::to_string(curRetries) + "/" + std::to_string(LoginHandler::Retries);
}

// The cast drops the decimals std::to_string would print for a float: 1.0 becomes "1", not
// "1.000000".
std::string DelayText() {
    return std::to_string(static_cast<int>(LoginHandler::RetryDelay));
}

// Only these codes make OnLoginFailure ask for a new Apple sign-in; another error, such as a lost
// connection, leaves the stored Apple user id in place.
bool RejectsAppleToken(PlayFabErrorCode code) {
    return code == PlayFabErrorCode::InvalidAuthToken ||
           code == PlayFabErrorCode::AuthTokenDoesNotExist ||
           code == PlayFabErrorCode::AuthTokenExpired || code == PlayFabErrorCode::NotAuthorized;
}

}  // namespace

// Wraps a call back into this handler so that an answer arriving after the
// handler is gone is dropped.
template <typename F>
auto LoginHandler::Guarded(F call) {
    // The handler owns the only lasting reference to lifetime, so the weak pointer expires with
    // it. Holding a shared pointer here instead would keep the check true after the handler is
    // gone.
    return [alive = std::weak_ptr<int>(lifetime), call](const auto&... args) {
        if (!alive.expired()) call(args...);
    };
}

void LoginHandler::Awake() {
    auto& state = shared<LoginHandler>();
    // A second handler leaves before it subscribes to anything, so it never reacts to focus or
    // session events.
    if (state.instance != nullptr && state.instance != this) {
        isDuplicate = true;
        node().Destroy();
        return;
    }
    state.instance = this;
    if (auto* scenes = context().Find<engine::SceneManager>()) scenes->DontDestroyOnLoad(node());
    if (auto* events = context().Find<engine::AppLifecycleEvents>())
        focusChanges = engine::ScopedSubscription(
            events->ApplicationFocusEvent,
            [this](bool hasFocus) { ApplicationFocusChanged(hasFocus); });
    ListenToSession();
    // A move between accounts puts another session in place.
    loggedIn = engine::ScopedSubscription(context().Service<PlayFabLogin>().OnLoggedIntoPlayfab,
                                          [this](const LoginResult&) { ListenToSession(); });
}

void LoginHandler::Start() {
    // This calls Login and not DoLogin, so justStarted stays set and focus handling still waits
    // for start-up's own call.
    if (DoOnAwake && !context().Service<PlayFabClientAPI>().IsClientLoggedIn()) Login();
}

void LoginHandler::OnDestroy() {
    if (isDuplicate) return;
    auto& state = shared<LoginHandler>();
    // Cleared only when it points here, so that StaticDownloadPlayerPrefs does not reach a
    // destroyed handler.
    if (state.instance == this) state.instance = nullptr;
}

void LoginHandler::ListenToSession() {
    // Assigning to sessionExpiry replaces the subscription held for the previous session, so this
    // can be called again after each login.
    sessionExpiry = engine::ScopedSubscription(
        context().Service<PlayFabClientAPI>().OnSessionExpired, [this] { SessionExpired(); });
}

bool LoginHandler::InternetReachable() const {
    const auto* network = context().Find<IKelNetwork>();
    // Without a network service the device counts as offline.
    return network != nullptr && network->InternetReachable();
}

std::string LoginHandler::ActiveSceneName() const {
    const auto* scenes = context().Find<engine::SceneManager>();
    // The empty name matches none of the scene names this class compares with.
    return scenes != nullptr ? scenes->ActiveSceneName() : std::string();
}

void LoginHandler::DoLogin() {
    justStarted = false;
    Login();
}

// Tries identities in the order Facebook, Apple, device ID. Facebook is attempted once in the
// handler's life, since didFacebookLoginTry is not reset; later calls go straight to the other
// two.
void LoginHandler::Login() {
    if (isLoggingIn) return;
    isLoggingIn = true;
    const engine::Log& log = context().GetLog();
    if (!InternetReachable()) {
        log.Info("User can NOT login, no internet connection...");
        // FailLogin runs the ordinary failure path, which clears isLoggingIn again and schedules
        // the retry. A plain return here would leave the flag set and block later logins.
        FailLogin(PlayFabErrorCode::ConnectionError, "No internet connection.");
        return;
    }
    log.Info("Checking if user can login with facebook.");
    if (context().Service<PlayFabUserData>().AccountDeleted()) {
        FailLogin(PlayFabErrorCode::AccountDeleted, "The account has been deleted.");
        return;
    }
    auto* social = context().Find<ISocialSignIn>();
    if (social != nullptr && context().Service<GlobalsAccessor>().FacebookLogged() &&
        !didFacebookLoginTry) {
        log.Info("User can login with Facebook, logging in with facebook...");
        didFacebookLoginTry = true;
        LoginWithFacebook();
        // Returns without InitializeFacebook; OnLoginFailure calls it if this attempt fails and
        // another identity takes over.
        return;
    }
    if (social != nullptr && !social->AppleSignInUserId().empty()) {
        log.Info("User can login with Apple, logging in with Apple...");
        LoginWithApple();
    } else {
        log.Info("User can NOT login with Facebook, logging in with DeviceID...");
        LoginWithDeviceID();
    }
    InitializeFacebook();
}

// Gives a failure found on the device the same form as one from the service, so both share the
// retry count, the OnError event and the fallback.
void LoginHandler::FailLogin(PlayFabErrorCode code, std::string message) {
    PlayFabError error;
    error.Error = code;
    error.ErrorMessage = std::move(message);
    OnLoginFailure(error);
}

void LoginHandler::LoginWithFacebook() {
    // Each answer goes through Guarded because it can arrive after the handler is destroyed. A
    // linked identity has its own callback, which downloads with a forced merge instead of running
    // the post-login steps.
    context().Service<PlayFabLogin>().LoginWithFacebook(
        Guarded([this](const LoginResult& result) { OnLoginSuccess(result); }),
        Guarded([this](const EmptyResult& result) { OnFacebookLinkedWithPlayfab(result); }),
        Guarded([this](const LoginResult& result) { OnLoginSuccess(result); }),
        Guarded([this](const PlayFabError& error) { OnLoginFailure(error); }));
}

void LoginHandler::LoginWithApple() {
    context().Service<PlayFabLogin>().LoginWithApple(
        Guarded([this](const LoginResult& result) { OnLoginSuccess(result); }),
        Guarded([this](const EmptyResult& result) { OnAppleLinkedWithPlayfab(result); }),
        Guarded([this](const LoginResult& result) { OnLoginSuccess(result); }),
        Guarded([this](const PlayFabError& error) { OnLoginFailure(error); }));
}

void LoginHandler::LoginWithDeviceID() {
    context().Service<PlayFabLogin>().LoginWithDeviceID(
        Guarded([this](const LoginResult& result) { OnLoginSuccess(result); }),
        Guarded([this](const PlayFabError& error) { OnLoginFailure(error); }));
}

void LoginHandler::InitializeFacebook() {
    if (auto* social = context().Find<ISocialSignIn>()) social->InitializeFacebook();
}

void LoginHandler::OnLoginSuccess(const LoginResult& loginResult) {
    auto& login = context().Service<PlayFabLogin>();
    login.isLoggingInWithApple = false;
    login.isLoggingInWithFacebook = false;
    isLoggingIn = false;
    login.WillPotentiallyLinkIdentity = false;
    appleSignInAskedAgain = false;
    const std::string lastLogin =
        loginResult.LastLoginTime ? loginResult.LastLoginTime->ToInvariantString() : std::string();
    context().GetLog().Info("Successfully logged in. \nData: \nPlayfabID: " +
                            loginResult.PlayFabId + " \nLastLogin: " + lastLogin +
                            " \nNewAccount: " + (loginResult.NewlyCreated ? "True" : "False"));
    // The account data is stored before the steps start, so a step can already read it from
    // PlayFabUserData.
    context().Service<PlayFabUserData>().SetPlayfabData(loginResult);
    // Raising the run number first makes continuations left over from an earlier login fail the
    // check in RunPostLoginStep.
    RunPostLoginStep(0, ++postLoginRun);
}

// Runs one step and continues with the next index when that step reports back. With two steps the
// calls come with index 0, 1 and 2, and the last one starts the download; an empty list starts it
// at once.
void LoginHandler::RunPostLoginStep(std::size_t index, std::uint64_t run) {
    if (run != postLoginRun) return;
    if (postLoginDeadline) StopSequence(postLoginDeadline);
    postLoginDeadline = {};
    const auto& steps = shared<LoginHandler>().PostLoginSteps;
    if (index >= steps.size()) {
        DownloadPlayerPrefs(false);
        return;
    }
    // Shared by the step's continuation and its deadline: whichever comes first moves on, and the
    // other, or a repeated call, does nothing.
    auto finished = std::make_shared<bool>(false);
    auto next = [this, alive = std::weak_ptr<int>(lifetime), finished, index, run] {
        if (alive.expired() || *finished) return;
        *finished = true;
        RunPostLoginStep(index + 1, run);
    };
    // The deadline starts before the step because a step may call next at once. That nested call
    // stops this deadline; started afterwards, it would overwrite the handle of the following
    // step's deadline.
    postLoginDeadline = StartSequence(PostLoginStepDeadline(next));
    // Copied: the list may change while the step runs.
    const Shared::PostLoginStep step = steps[index];
    step(next);
}

engine::Sequence LoginHandler::PostLoginStepDeadline(std::function<void()> passOver) {
    co_await engine::SecondsRealtime{PostLoginStepTimeout};
    // Cleared before passOver, which leads back to RunPostLoginStep. With the handle still set,
    // that method would stop the very sequence it is being called from.
    postLoginDeadline = {};
    context().GetLog().Warning(PostLoginStepTimedOutLog);
    passOver();
}

// Handles a failure in three stages: a failed Facebook login falls back to another identity at
// once, a failed Apple login asks again or falls back to the device ID, and the rest waits
// RetryDelay and calls Login. The two fallbacks leave curRetries unchanged.
void LoginHandler::OnLoginFailure(const PlayFabError& error) {
    context().GetLog().Warning("Error during Login. Retrying in " + DelayText() + " Seconds. (" +
                               RetryCount(curRetries) + ") \nErrorreport: " + error.Report());
    auto& login = context().Service<PlayFabLogin>();
    login.WillPotentiallyLinkIdentity = false;
    isLoggingIn = false;
    OnError.Raise(error);
    auto* social = context().Find<ISocialSignIn>();
    const bool hasAppleId = social != nullptr && !social->AppleSignInUserId().empty();
    if (login.isLoggingInWithFacebook) {
        login.isLoggingInWithFacebook = false;
        if (hasAppleId) {
            context().GetLog().Info("User can login with Apple, logging in with Apple...");
            LoginWithApple();
        } else {
            context().GetLog().Info(
                "User can NOT login with Facebook, logging in with DeviceID...");
            LoginWithDeviceID();
        }
        InitializeFacebook();
        return;
    }
    if (login.isLoggingInWithApple) {
        // The player is asked to sign in with Apple again, once: a sign-in
        // the player cancelled leaves no token, which the service rejects
        // too, and asking again would never end.
        if (RejectsAppleToken(error.Error) && social != nullptr && !appleSignInAskedAgain) {
            appleSignInAskedAgain = true;
            social->ClearAppleSignInUserId();
            LoginWithApple();
        } else {
            appleSignInAskedAgain = false;
            login.isLoggingInWithApple = false;
            LoginWithDeviceID();
            InitializeFacebook();
        }
        return;
    }
    // Start-up goes on after the third failed try (retries counted from 0).
    if (curRetries >= Retries - 1) {
        context().GetLog().Info(RetriesExpiredLog);
        FinishLogin();
    }
    RetryLater([this] { Login(); });
    ++curRetries;
}

void LoginHandler::OnFacebookLinkedWithPlayfab(const EmptyResult&) {
    context().GetLog().Info("Successfully linked facebook with Playfab.");
    context().Service<PlayFabLogin>().WillPotentiallyLinkIdentity = false;
    isLoggingIn = false;
    DownloadPlayerPrefs(true);
    auto& userData = context().Service<PlayFabUserData>();
    userData.LoadFacebookData();
    userData.SetInitialDisplayName();
}

void LoginHandler::OnAppleLinkedWithPlayfab(const EmptyResult&) {
    context().GetLog().Info("Successfully linked apple with Playfab.");
    context().Service<PlayFabLogin>().WillPotentiallyLinkIdentity = false;
    // Remembered so that a download retried by OnDownloadFailure keeps asking for the forced
    // merge.
    didLinkFacebook = true;
    isLoggingIn = false;
    DownloadPlayerPrefs(true);
}

// Exactly which callback answers decides how the login ends: data taken over, nothing stored, a
// conflict for the player to settle, or a failure to retry.
void LoginHandler::DownloadPlayerPrefs(bool forceMerge) {
    context().Service<PlayFabDataSync>().DownloadPlayerPrefKeys(
        Guarded([this] { OnDownloadSuccess(); }), Guarded([this] { OnNoDataToDownload(); }),
        Guarded([this](const GetUserDataResult& result) { OnDownloadConflict(result); }),
        Guarded([this](const PlayFabError& error) { OnDownloadFailure(error); }), forceMerge);
}

void LoginHandler::StaticDownloadPlayerPrefs(engine::Context& context) {
    // Does nothing while no handler is alive.
    if (auto* handler = context.Shared<LoginHandler>().instance)
        handler->DownloadPlayerPrefs(false);
}

void LoginHandler::FinishLogin() {
    // Set before the event so that listeners already see it. It also becomes true when the retries
    // run out, so it means that start-up may go on, not that a session exists.
    IsLoggedIn = true;
    LoginComplete.Raise();
}

void LoginHandler::OnDownloadSuccess() {
    context().GetLog().Info("Successfully downloaded PlayerPrefs.");
    auto& globals = context().Service<GlobalsAccessor>();
    // Announces the balance as it stands after the download, before LoginComplete lets others
    // continue.
    globals.OnMoneyChanged.Raise(globals.Money());
    FinishLogin();
    shared<LoginHandler>().OnApplicationFocusHandled.Raise();
}

void LoginHandler::OnNoDataToDownload() {
    context().GetLog().Info("No data was found on the playfab server.");
    // An empty cloud is a normal end of the login, not a failure.
    FinishLogin();
    shared<LoginHandler>().OnApplicationFocusHandled.Raise();
}

void LoginHandler::OnDownloadConflict(const GetUserDataResult& cloudResult) {
    context().GetLog().Info(
        "Conflict found after downloading Data from Playfab Server. Add MergeUI here! Most "
        "likely, user downloaded an old save onto a new device here.");
    // The cloud result is captured by value because this action may run long after the callback's
    // reference has ended.
    WhenNoRoundIsWaiting([this, alive = std::weak_ptr<int>(lifetime), cloudResult] {
        if (alive.expired()) return;
        // The choice is the player's now: nothing may cover the dialogue.
        shared<LoginHandler>().OnApplicationFocusHandled.Raise();
        auto* mergeUI = context().Find<IPlayfabMergeUI>();
        if (mergeUI == nullptr) {
            // With no dialogue to ask the player, the local save is kept.
            OnMergeChoice(MergeDialogueResult::UseLocal, cloudResult);
            return;
        }
        // Subscribed before Show so that a choice made right away is not missed.
        mergeChoice = engine::ScopedSubscription(mergeUI->OnDialogueChoiceMade,
                                                 [this, cloudResult](MergeDialogueResult choice) {
                                                     mergeChoice.Reset();
                                                     OnMergeChoice(choice, cloudResult);
                                                 });
        mergeUI->Show(cloudResult);
    });
}

void LoginHandler::OnMergeChoice(MergeDialogueResult choice, const GetUserDataResult& cloudResult) {
    // The login finishes only when the choice has been applied, so the balance announced here
    // belongs to the save that was chosen.
    context().Service<PlayFabDataSync>().ApplyMergeChoice(
        choice, cloudResult, Guarded([this] {
            auto& globals = context().Service<GlobalsAccessor>();
            globals.OnMoneyChanged.Raise(globals.Money());
            FinishLogin();
        }));
}

void LoginHandler::OnDownloadFailure(const PlayFabError& error) {
    context().GetLog().Error("Error downloading PlayerPrefs. Retrying in " + DelayText() +
                             " Seconds.(" + RetryCount(curRetries) +
                             ") \nErrorreport: " + error.Report());
    OnError.Raise(error);
    // A lost session is logging in again already, and downloads after it.
    if (isLoggingIn) {
        ++curRetries;
        return;
    }
    // Starting from 0, the failures at counts 0, 1 and 2 repeat the download. The one at count 3
    // lets start-up go on and schedules a whole new login instead.
    if (curRetries >= Retries) {
        context().GetLog().Info(RetriesExpiredLog);
        FinishLogin();
        shared<LoginHandler>().OnApplicationFocusHandled.Raise();
        RetryLater([this] { Login(); });
    } else {
        RetryLater([this] { DownloadPlayerPrefs(didLinkFacebook); });
    }
    ++curRetries;
}

void LoginHandler::SessionExpired() {
    IsLoggedIn = false;
    // A waiting retry is dropped first, otherwise it would fire beside the login started here.
    CancelRetry();
    Login();
}

// Measures the absence, counts a new session if it was long enough, then refreshes the cloud save.
// The start scene is left out entirely, so not even the time of losing focus is noted there.
void LoginHandler::ApplicationFocusChanged(bool hasFocus) {
    if (ActiveSceneName() == StartSceneName) return;
    KelTime& time = context().Service<KelTime>();
    if (!hasFocus) {
        focusLostTime = time.Now();
        return;
    }
    // The platform's first report of focus is no return.
    if (!focusLostTime) return;
    focusLostSinceSeconds = (time.Now() - *focusLostTime).TotalSeconds();
    bool newSession = false;
    // The limit is inclusive: away from 20:00 to 08:00 is 43200 seconds and counts as a new
    // session, one second less does not.
    if (focusLostSinceSeconds >= NewSessionAfterSeconds) {
        auto& globals = context().Service<GlobalsAccessor>();
        globals.SetPlayedSessions(globals.PlayedSessions() + 1);
        newSession = true;
    }
    // Checked after the session is counted, so a long absence is recorded even when a login under
    // way makes the refresh needless.
    if (context().Service<PlayFabLogin>().WillPotentiallyLinkIdentity || isLoggingIn || justStarted)
        return;
    shared<LoginHandler>().OnApplicationFocusStart.Raise();
    if (!InternetReachable() && ActiveSceneName() != LobbySceneName) LoadLobbyNow();
    if (newSession) {
        // A new session logs in afresh, and that login brings its own download.
        Login();
        return;
    }
    context().Service<PlayFabUserData>().SetDisplayName();
    // Subscribed before the download starts, so the event cannot pass unheard.
    cloudLoaded = engine::ScopedSubscription(
        context().Service<PlayFabDataSync>().OnLoadedDataFromCloud, [this] { ReturnToLobby(); });
    DownloadPlayerPrefs(false);
}

void LoginHandler::ReturnToLobby() {
    // Dropping the subscription makes this a single return for each absence; later cloud loads do
    // not move the player.
    cloudLoaded.Reset();
    const std::string scene = ActiveSceneName();
    // The lobby itself is included and is entered anew, while other scenes are left alone.
    if (scene != LobbySceneName && scene != GameSceneName) return;
    const auto& goToLobby = shared<LoginHandler>().GoToLobbyThroughLoadingScreen;
    if (goToLobby) {
        goToLobby();
    } else {
        LoadLobbyNow();
    }
}

void LoginHandler::LoadLobbyNow() {
    WhenNoRoundIsWaiting([this, alive = std::weak_ptr<int>(lifetime)] {
        if (alive.expired()) return;
        auto* scenes = context().Find<engine::SceneManager>();
        if (scenes != nullptr && scenes->IsRegistered(LobbySceneName))
            scenes->LoadScene(LobbySceneName);
    });
}

void LoginHandler::WhenNoRoundIsWaiting(std::function<void()> then) {
    auto& round = context().Service<InterruptedRound>();
    if (!round.IsWaitingForCredit()) {
        then();
        return;
    }
    waitingForCredit.push_back(std::move(then));
    // Only the first queued action subscribes; those added later are run by the same notification.
    if (waitingForCredit.size() == 1)
        roundCleared = engine::ScopedSubscription(round.OnCleared, [this] { RunWaitingActions(); });
}

void LoginHandler::RunWaitingActions() {
    // The round state is read again, and the queue and subscription are kept if a payout is still
    // due.
    if (context().Service<InterruptedRound>().IsWaitingForCredit()) return;
    roundCleared.Reset();
    // The queue is emptied before the actions run. An action that has to wait again then lands in
    // a fresh list of size 1 and subscribes anew, without changing the list being walked.
    auto actions = std::exchange(waitingForCredit, {});
    for (auto& action : actions) action();
}

void LoginHandler::RetryLater(std::function<void()> retryCall) {
    // At most one retry is pending; a newer one replaces it.
    CancelRetry();
    retry = StartSequence(RetryAfterDelay(std::move(retryCall)));
}

void LoginHandler::CancelRetry() {
    if (retry) StopSequence(retry);
    retry = {};
}

engine::Sequence LoginHandler::RetryAfterDelay(std::function<void()> retryCall) {
    co_await engine::SecondsRealtime{RetryDelay};
    // Cleared before the call, because a retry that fails at once comes back to RetryLater, whose
    // CancelRetry would otherwise stop this running sequence.
    retry = {};
    retryCall();
}

}  // namespace paigow::save
