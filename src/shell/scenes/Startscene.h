#pragma once

#include <memory>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::engine {
class SceneOperation;
}

namespace paigow::save {
class LoginHandler;
}

namespace paigow::shell {

// The start scene's start-up: prepares the screen, counts the session,
// applies the sound switches and logs in; once the login is through (or has
// given up) it opens the lobby.
class Startscene : public engine::Behaviour {
public:
    static constexpr std::string_view InternetNotReachableLog = "Internet not reachable";
    // From LoginComplete to the final check.
    static constexpr float FinalCheckDelaySeconds = 1.0f;
    static constexpr float OfflinePauseSeconds = 0.1f;

    // The start scene's login handler; the run's one when not set.
    save::LoginHandler* playfabLoginHandler = nullptr;

protected:
    void Start() override;

private:
    void PrepareScreen();
    void CountSession();
    void ApplyAudioSwitches();
    engine::Sequence OpenLobbyAfterLogin();
    engine::Sequence EnsureAllStepsAreFinished();

    engine::ScopedSubscription loginComplete;
    std::shared_ptr<const engine::SceneOperation> lobbyLoad;
};

}  // namespace paigow::shell
