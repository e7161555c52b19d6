#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/DateTime.h"
#include "engine/Event.h"
#include "save/MergeDialogueResult.h"
#include "save/PlayFabError.h"
#include "save/PlayFabResults.h"

namespace paigow::save {

// Keeps the player logged in to the cloud account: decides how to log in,
// retries every second, downloads the cloud save after every login and tells
// start-up when it may go on, even when nothing worked. Also brings the cloud
// save back when the game returns to the foreground. One handler lives for
// the whole run, kept across scene changes; a second one destroys itself.
class LoginHandler : public engine::Behaviour {
public:
    struct Shared {
        LoginHandler* instance = nullptr;
        // The return to the foreground began / ended.
        engine::Event<> OnApplicationFocusStart;
        engine::Event<> OnApplicationFocusHandled;
        // Goes to the lobby through the loading screen, where the game has
        // one (the shell sets it); without it the lobby is loaded at once.
        std::function<void()> GoToLobbyThroughLoadingScreen;
        // Run in order after every successful login, before the cloud save is
        // downloaded (the economy's title data and purchase segment). A step
        // calls its continuation once, whatever its outcome; one that has not
        // called it within PostLoginStepTimeout is passed over, so a server
        // that never answers cannot hold the login.
        using PostLoginStep = std::function<void(std::function<void()> next)>;
        std::vector<PostLoginStep> PostLoginSteps;
    };

    static constexpr float RetryDelay = 1.0f;
    static constexpr int Retries = 3;
    static constexpr bool KeepRetryingOnRetriesDepleted = true;
    // An absence this long begins a new session.
    static constexpr double NewSessionAfterSeconds = 43200;
    static constexpr std::string_view StartSceneName = "Startscene";
    static constexpr std::string_view LobbySceneName = "Lobby";
    static constexpr std::string_view GameSceneName = "Game";
    static constexpr std::string_view RetriesExpiredLog = "Retries expired, forcing finish.";
    // Longer than one cloud call may take, so a slow answer still lands.
    static constexpr float PostLoginStepTimeout = 20.0f;
    static constexpr std::string_view PostLoginStepTimedOutLog =
        "A step after the login did not finish in time; going on without it.";

    // Start-up may go on: a login attempt ended, with or without success.
    engine::Event<> LoginComplete;
    // Each failed login or download.
    engine::Event<const PlayFabError&> OnError;

    bool IsLoggedIn = false;
    // Scene setting: log in as soon as the handler is created.
    bool DoOnAwake = false;

    void Login();
    // Start-up's login: focus handling may run from now on.
    void DoLogin();
    void DownloadPlayerPrefs(bool forceMerge);
    static void StaticDownloadPlayerPrefs(engine::Context& context);
    void ReturnToLobby();

    int CurrentRetries() const { return curRetries; }
    double FocusLostSinceSeconds() const { return focusLostSinceSeconds; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnLoginSuccess(const LoginResult& loginResult);
    void OnLoginFailure(const PlayFabError& error);
    void OnFacebookLinkedWithPlayfab(const EmptyResult& result);
    void OnAppleLinkedWithPlayfab(const EmptyResult& result);
    void FailLogin(PlayFabErrorCode code, std::string message);
    void RunPostLoginStep(std::size_t index, std::uint64_t run);
    engine::Sequence PostLoginStepDeadline(std::function<void()> passOver);

    void LoginWithFacebook();
    void LoginWithApple();
    void LoginWithDeviceID();
    void InitializeFacebook();

    void OnDownloadSuccess();
    void OnNoDataToDownload();
    void OnDownloadConflict(const GetUserDataResult& cloudResult);
    void OnDownloadFailure(const PlayFabError& error);
    void OnMergeChoice(MergeDialogueResult choice, const GetUserDataResult& cloudResult);
    void FinishLogin();

    void ApplicationFocusChanged(bool hasFocus);
    void SessionExpired();
    void ListenToSession();
    void LoadLobbyNow();
    // Runs then once no dealt round is waiting for its payout: leaving the
    // table or writing another save over the balance would lose the stake.
    void WhenNoRoundIsWaiting(std::function<void()> then);
    void RunWaitingActions();
    template <typename F>
    auto Guarded(F call);

    void RetryLater(std::function<void()> retry);
    engine::Sequence RetryAfterDelay(std::function<void()> retry);
    void CancelRetry();
    std::string ActiveSceneName() const;
    bool InternetReachable() const;

    int curRetries = 0;
    bool didFacebookLoginTry = false;
    bool didLinkFacebook = false;
    // The player was asked to sign in with Apple again after a rejected token.
    bool appleSignInAskedAgain = false;
    std::optional<engine::DateTime> focusLostTime;
    double focusLostSinceSeconds = 0;
    bool isLoggingIn = false;
    bool justStarted = true;
    bool isDuplicate = false;

    engine::SequenceHandle retry;
    // Which login's steps are running: a step finishing for an earlier one
    // is ignored.
    std::uint64_t postLoginRun = 0;
    engine::SequenceHandle postLoginDeadline;
    std::vector<std::function<void()>> waitingForCredit;
    engine::ScopedSubscription roundCleared;
    engine::ScopedSubscription focusChanges;
    engine::ScopedSubscription sessionExpiry;
    engine::ScopedSubscription loggedIn;
    engine::ScopedSubscription mergeChoice;
    engine::ScopedSubscription cloudLoaded;
    // Lets late answers see that this handler is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::save
