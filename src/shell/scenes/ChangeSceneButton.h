#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::shell {

// A button that changes the screen: back to the start, to the lobby, or to
// one of the two tables (which it stores as the selected table first).
class ChangeSceneButton : public engine::Behaviour {
public:
    enum class SceneType : std::int32_t {
        Startscene = 0,
        Lobby = 1,
        GameClassic = 2,
        GameFaceUp = 3
    };

    SceneType scene = SceneType::Lobby;

    // Bound to the button's click.
    void Pressed();

protected:
    void Awake() override;

private:
    engine::ScopedSubscription click;
};

}  // namespace paigow::shell
