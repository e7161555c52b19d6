#include "shell/scenes/Startscene.h"

#include <functional>
#include <locale>
#include <string>

#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/DeviceClock.h"
#include "engine/DeviceInfo.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/ScreenSettings.h"
#include "save/GlobalsAccessor.h"
#include "save/IKelNetwork.h"
#include "save/LoginHandler.h"
#include "shell/AudioNames.h"
#include "shell/scenes/SceneNames.h"
#include "shell/scenes/StartupGate.h"

namespace paigow::shell {

void Startscene::Start() {
    // No ad library is linked yet, so there is no integration to validate.
    PrepareScreen();
    CountSession();
    ApplyAudioSwitches();
    if (playfabLoginHandler == nullptr) playfabLoginHandler = shared<save::LoginHandler>().instance;
    save::LoginHandler* handler = playfabLoginHandler;
    if (handler == nullptr) {
        context().GetLog().Error("The start scene has no login handler; the lobby opens offline");
        StartSequence(OpenLobbyAfterLogin());
        return;
    }
    loginComplete = engine::ScopedSubscription(handler->LoginComplete, [this] {
        loginComplete.Reset();
        StartSequence(OpenLobbyAfterLogin());
    });
    // A handler that logs in on its own has started already; this call is
    // then ignored while that login runs.
    handler->DoLogin();
}

void Startscene::PrepareScreen() {
    auto& screen = context().Service<engine::ScreenSettings>();
    screen.keepAwake = true;
    screen.multiTouch = false;
    // Every number and date the game writes goes through its invariant
    // formatting; the process's own locale follows suit for any library that
    // asks it.
    std::locale::global(std::locale::classic());
    screen.targetFrameRate = context().Service<engine::DeviceInfo>().refreshRate;
}

void Startscene::CountSession() {
    auto& globals = context().Service<save::GlobalsAccessor>();
    if (!globals.FirstStartDate())
        globals.SetFirstStartDate(context().GetDeviceClock().UnbiasedNow());
    globals.SetPlayedSessions(globals.PlayedSessions() + 1);
}

void Startscene::ApplyAudioSwitches() {
    auto& globals = context().Service<save::GlobalsAccessor>();
    engine::Audio& audio = context().GetAudio();
    audio.SetCategoryVolume(AudioNames::SfxCategory, globals.SoundOn() ? 1.0f : 0.0f);
    audio.SetCategoryVolume(AudioNames::MusicCategory, globals.MusicOn() ? 1.0f : 0.0f);
}

engine::Sequence Startscene::OpenLobbyAfterLogin() {
    // Nothing to release: every picture stays painted for the whole run.
    co_await engine::Seconds{FinalCheckDelaySeconds};
    co_await EnsureAllStepsAreFinished();
    // The platform may still be getting the lobby ready (its pictures).
    auto& gate = context().Service<StartupGate>();
    // A named predicate: see LoadingScreenLoader::Swap.
    const std::function<bool()> lobbyMayOpen = [&gate] { return gate.IsOpen(); };
    co_await engine::Until{lobbyMayOpen};
    lobbyLoad = app().Scenes().LoadSceneAsync(SceneNames::Lobby);
}

engine::Sequence Startscene::EnsureAllStepsAreFinished() {
    const auto* network = context().Find<save::IKelNetwork>();
    if (network != nullptr && network->InternetReachable()) {
        save::LoginHandler* handler = playfabLoginHandler;
        const std::function<bool()> loggedIn = [handler] {
            return handler == nullptr || handler->IsLoggedIn;
        };
        co_await engine::Until{loggedIn};
        co_return;
    }
    context().GetLog().Info(std::string(InternetNotReachableLog));
    co_await engine::Seconds{OfflinePauseSeconds};
}

}  // namespace paigow::shell
