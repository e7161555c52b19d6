#pragma once

#include "engine/Behaviour.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

// A spinning activity indicator: a fixed step each frame, so a slow frame
// shows as a slow spin rather than a jump.
class Loader final : public engine::Behaviour {
public:
    static constexpr float DegreesPerFrame = -8.0f;

    // What spins; the loader's own node when not set.
    engine::Node* gfx = nullptr;

protected:
    void Update() override;
};

}  // namespace paigow::economy
