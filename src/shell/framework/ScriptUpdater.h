#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::shell {

// The framework's per-frame event, for code that is not a screen object (a
// platform handler polling its service). One updater per run lives among the
// persistent nodes and raises the event in every frame's Update while
// anybody listens.
class ScriptUpdater : public engine::Behaviour {
public:
    static constexpr std::string_view HolderName = "ScriptUpdater";

    struct Shared {
        ScriptUpdater* instance = nullptr;
        engine::Event<> OnUpdate;
    };

    // The event; the first use makes the updater (it needs a running app).
    static engine::Event<>& OnUpdate(engine::Context& context);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace paigow::shell
