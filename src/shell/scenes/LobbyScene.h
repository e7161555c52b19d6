#pragma once

#include "engine/Behaviour.h"

namespace paigow::engine {
class Context;
}

namespace paigow::shell {

// The lobby's start: asks for the app-tracking permission a moment after
// the lobby opens, and grants a new player the starting balance on the
// first lobby of the run.
class LobbyScene : public engine::Behaviour {
public:
    struct Shared {
        // The starting balance was dealt with in this run.
        bool justStarted = false;
    };

    static constexpr float TrackingPromptDelaySeconds = 0.5f;

    // The first lobby of a run, on a save that never had the starting
    // balance: a save that never held a balance gets it (the Install credit
    // sets the balance); a balance already there (a save from before the
    // flag, or one downloaded) is kept, and only the flag is set.
    static void GrantStartingBalance(engine::Context& context);

protected:
    void Start() override;

private:
    engine::Sequence AskForTracking();
};

}  // namespace paigow::shell
