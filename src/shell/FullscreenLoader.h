#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::engine {
class Node;
}

namespace paigow::shell {

// Covers the screen while the game, back in the foreground, brings the
// cloud save in: the loader shows and the game falls silent until the
// handling has ended, then the player's volumes come back.
class FullscreenLoader : public engine::Behaviour {
public:
    static constexpr std::string_view LoaderChildName = "Loader";

    // The loader shown; a child named LoaderChildName when not set.
    engine::Node* loader = nullptr;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowLoader();
    void HideLoader();

    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::shell
